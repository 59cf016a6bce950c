#pragma once

#include "questionbank/BankExplanations.h"
#include "questionbank/PicturePath.h"
#include "questionbank/Question.h"

#include <QList>
#include <QString>

#include <array>

// The rows of a question bank as the program reads them, one struct per table
// row. Sets are indexed by exam type - 1 (ENTRY, KAT1, ENTRY_A, KAT1_A).
struct QuestionRow
{
    qint64 aa = 0;
    int kefalaio = 0;
    int erotisiAA = 0;
    QString erotisi;
    QString eikona = QString::fromUtf16(kNoPicture);
    std::array<int, 4> sets{}; // column value of ExamTypes[i + 1].setColumn
};

struct AnswerRow
{
    qint64 aa = 0;
    qint64 erotisiAA = 0;
    qint64 apantisiAA = 0;
    QString apantisi;
    int sosto = 0;
};

// A row of the optional explanation table, as the program reads it.
using ExplanationRow = BankExplanations::Row;

struct BankRows
{
    QList<QuestionRow> questions;
    QList<AnswerRow> answers;
    QList<ExplanationRow> explanations; // none when the bank has no table of them
};

// Widest texts a source may hold, in characters: what either form of the
// bank's text columns holds (UTF8 8191, WIN1253 8192).
inline constexpr int kTextColumnSize = 8191;
inline constexpr int kPictureColumnSize = 800;
