#pragma once

#include <functional>

class QObject;
class TApplication;

// Creates the five long-lived objects once each, in this order: frmMain,
// frmTest, About, frmResults, dm. created sees each one as soon as it is in
// its global instance.
void createWindowSet(const std::function<void(QObject*)>& created = {});

// Destroys them again (data module last created, first destroyed), which also
// closes the question bank.
void destroyWindowSet();

// The whole run: application icon, window set, the event loop showing the main
// window; returns the exit code when the main window has closed.
int runApplication(TApplication& app);
