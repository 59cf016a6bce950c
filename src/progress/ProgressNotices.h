#pragma once

#include <QObject>
#include <QStringList>

// What the progress store has to tell the user, in Greek. Each kind of message
// is said at most once per run, so that a store that cannot be written does
// not interrupt every exam. The windows listen to reported() and show the text
// in front of the topmost window; this class shows nothing itself.
class ProgressNotices : public QObject
{
    Q_OBJECT

public:
    enum class Kind
    {
        CannotWrite,
        NewerVersion,
        MovedAside,
        Busy,
        PendingSetAside,
    };

    using QObject::QObject;

    // Says text unless a message of this kind was said already; true when said.
    bool report(Kind kind, const QString& text);
    // Counts a kind as said without saying it: a window has shown it in its own words.
    void markSaid(Kind kind);

    // The messages said so far, oldest first.
    const QStringList& texts() const { return m_texts; }

signals:
    void reported(const QString& text);

private:
    unsigned m_said = 0; // one bit per Kind
    QStringList m_texts;
};
