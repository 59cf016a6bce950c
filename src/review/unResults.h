#pragma once

#include <QDialog>

// The review window: the wrongly answered questions of the last exam.
class TfrmResults : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmResults(QWidget* parent = nullptr);
};

extern TfrmResults* frmResults;
