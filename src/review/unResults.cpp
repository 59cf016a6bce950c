/*
 * Sets up the review dialog's name, title and size; its global pointer starts null.
 */
#include "review/unResults.h"

TfrmResults* frmResults = nullptr;

TfrmResults::TfrmResults(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResults"));
    setWindowTitle(QStringLiteral("Λανθασμένες Απαντήσεις"));
    setAccessibleName(windowTitle());
    resize(951, 613);
}
