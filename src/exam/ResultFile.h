#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The cells of a result grid: row 0 holds the column titles (its first cell is
// the empty top-left corner), every later row one question of the paper.
using ResultSheet = QList<QStringList>;

// Columns of a result row.
enum ResultColumn
{
    kColPosition = 0,
    kColKefalaio = 1,
    kColErotisi = 2,
    kColApantisi = 3,
    kColSosto = 4,
    kColApotelesma = 5,
};

// The sheet as the file holds it: UTF-8 without BOM, fields joined by "|",
// CR LF after every line. A field with a character of code 0 to 32, a double
// quote or "|" is quoted, its double quotes doubled.
QByteArray resultSheetBytes(const ResultSheet& sheet);

// Writes the sheet to an open device; throws AppError with the device's reason.
void writeResultSheet(QIODevice& device, const ResultSheet& sheet);

// Replaces the file at path as a whole: the sheet goes to a temporary file in
// the same folder that is then renamed over the old one, so a failure leaves
// the earlier sheet intact. A folder that takes no new files still lets a
// writable file be saved: it is then overwritten in place, and checked to
// hold the whole sheet. Throws AppError naming the path and the reason.
void saveResultSheet(const QString& path, const ResultSheet& sheet);

// Bounds on what the readers take: the sheet of the longest paper is a few
// kilobytes and some six hundred cells.
constexpr qint64 kMaxResultFileBytes = 1 << 20;
constexpr qsizetype kMaxResultSheetCells = 100000;

// Reads a sheet: a UTF-8 BOM is skipped; UTF-16 is recognised by its BOM or
// by a zero byte in the first two; CR, LF and CR LF end records; quoted fields
// may hold "|", line ends and doubled quotes; empty lines are skipped. The
// first record is the title row. Rows are padded with empty cells to the
// widest record. Throws AppError for more than maxCells cells (the reader's
// benchmark raises the limit to measure large inputs).
ResultSheet parseResultSheet(const QByteArray& bytes, qsizetype maxCells = kMaxResultSheetCells);

// Reads the whole device; throws AppError with the device's reason, or for
// more than kMaxResultFileBytes.
ResultSheet readResultSheet(QIODevice& device);

// Opens path for reading only; throws AppError naming the path and the
// reason, or for a file of more than kMaxResultFileBytes.
ResultSheet loadResultSheet(const QString& path);

// The result file under the current directory, found without regard to letter
// case; the review command's test, the writer and the reader all take it here.
QString resultFilePath();
