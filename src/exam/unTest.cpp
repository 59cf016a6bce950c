/*
 * Sets up the exam dialog's name, title and size; the global pointer starts null.
 */
#include "exam/unTest.h"

TfrmTest* frmTest = nullptr;

TfrmTest::TfrmTest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("Προσομοίωση  εξετάσεων άδειας ραδιοερασιτέχνη."));
    setAccessibleName(windowTitle());
    resize(1024, 744);
}
