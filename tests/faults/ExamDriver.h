#pragma once

// Drives the exam window as a user would, for the fault tests and the soak.

#include "exam/ExamSession.h"
#include "testutil/FileBytes.h"
#include "widgets/Controls.h"
#include "windows/unTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace {

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(to + "/" + name);
        if (!QFile::copy(from + "/" + name, to + "/" + name))
            return false;
    }
    return true;
}

inline QByteArray pictureBytes(const char* format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Starts an entry exam; a paper whose first picture cannot be shown does not
// start, so a few draws are allowed.
bool startExam()
{
    for (int attempt = 0; attempt < 60 && !frmTest->Session.TestRunning; ++attempt)
        click(frmTest->btnStartEntry);
    return frmTest->Session.TestRunning;
}

// Marks the first answer of every question and confirms it.
void answerAll()
{
    for (int guard = 0; frmTest->Session.TestRunning && guard < 300; ++guard) {
        click(frmTest->answerBox(1));
        click(frmTest->btnConfirmOn);
    }
}

} // namespace
