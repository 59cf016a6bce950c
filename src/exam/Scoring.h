#pragma once

#include <QString>
#include <QStringList>

struct TErotisi;

// The exam's rule of right (rightInExam) for a slot.
bool answeredCorrectly(const TErotisi& slot);

// 100 * correct / count rounded to the nearest integer, halves to the even one.
int percentage(int correct, int count);

// "Προάγεται" at a rounded percentage of kPassPercentage or more, else "Απορίπτεται".
QString verdictWord(int percentage);

// Clock position in seconds as "hh:mm:ss".
QString examTime(int seconds);

// The two lines of the verdict, joined by CR LF.
QString verdictLine(int correct, int count, int seconds);

// The six cells of the result row of slot k; the chapter cell is empty when
// Kefalaio is not a chapter of the table.
QStringList resultRow(int k, const TErotisi& slot);

// Titles of the result grid's columns; the row-number column has none.
QStringList resultSheetTitles();
