#include "questionbank/QuestionVersion.h"

#include <QCryptographicHash>

QString questionVersionHash(const QString& erotisi, const std::array<QString, 4>& apantiseis,
                            int sosto)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const char separator = '\x1f';
    auto add = [&](const QString& text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView(&separator, 1));
    };
    add(erotisi);
    for (const QString& apantisi : apantiseis)
        add(apantisi);
    add(QString::number(sosto));
    return QString::fromLatin1(hash.result().toHex());
}
