/*
 * Feeds a question's fields to one running SHA-256; changing their order or the separator changes
 * every hash.
 */
#include "questionbank/QuestionVersion.h"

#include <QCryptographicHash>

QString questionVersionHash(const Question& question)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const char separator = '\x1f';
    auto add = [&](const QString& text) {
        hash.addData(text.toUtf8());
        // Closing each field keeps "ab", "c" apart from "a", "bc".
        hash.addData(QByteArrayView(&separator, 1));
    };
    add(question.text);
    for (const QString& answer : question.answers)
        add(answer);
    add(QString::number(question.key));
    return QString::fromLatin1(hash.result().toHex());
}
