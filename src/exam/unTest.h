/*
 * Declares the exam dialog and the global pointer to it.
 */
#pragma once

#include <QDialog>

// The exam window.
class TfrmTest : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTest(QWidget* parent = nullptr);
};

extern TfrmTest* frmTest;
