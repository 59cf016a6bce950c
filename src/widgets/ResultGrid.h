#pragma once

class QTableWidget;

// The look the exam's result grid and the review's grid share: bold
// 13-pixel text in cells and titles, rows and the title row 20 pixels high,
// grid lines, every other row silver, no editing. Each window adds its own
// columns, selection and scrolling.
void setUpResultGrid(QTableWidget* grid);

inline constexpr int kResultRowHeight = 20;
