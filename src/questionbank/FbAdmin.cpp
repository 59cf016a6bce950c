#include "questionbank/FbAdmin.h"

#include "questionbank/AppError.h"
#include "questionbank/FirebirdEnv.h"

#include <QFile>
#include <QStringList>

#include <ibase.h>

#include <string>

namespace {

// The engine's message lines for a failed call.
QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QStringLiteral(" -") + QString::fromLocal8Bit(buffer);
    return lines.join(u'\n');
}

bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// File names reach the engine in the process's character set, which
// prepareFirebirdEnvironment() makes UTF-8.
std::string encodedPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

void appendClumplet(std::string& buffer, char tag, const std::string& value, bool wideLength)
{
    buffer += tag;
    buffer += static_cast<char>(value.size() & 0xFF);
    if (wideLength)
        buffer += static_cast<char>((value.size() >> 8) & 0xFF);
    buffer += value;
}

} // namespace

namespace FbAdmin {

void createDatabase(const QString& path)
{
    prepareFirebirdEnvironment();
    const std::string file = encodedPath(path);
    // The path is a string literal of the statement: double its quotes so that
    // no file name can end the literal.
    std::string literal;
    for (char c : file) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    const std::string statement =
        "CREATE DATABASE '" + literal + "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";

    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(status, &db, &tr, 0, statement.c_str(), SQL_DIALECT_V6, nullptr);
    if (failed(status)) {
        throw AppError(QStringLiteral("Η δημιουργία της βάσης δεδομένων \"%1\" απέτυχε:\n%2")
                           .arg(path, statusText(status)));
    }
    isc_detach_database(status, &db);
    if (failed(status)) {
        throw AppError(QStringLiteral("Η αποσύνδεση από τη νέα βάση δεδομένων \"%1\" απέτυχε:\n%2")
                           .arg(path, statusText(status)));
    }
}

void setReadOnly(const QString& path)
{
    prepareFirebirdEnvironment();
    // Through an attachment rather than the service manager: a service runs
    // in an engine thread of its own that can outlive its detach and still be
    // running when the engine is shut down and unloaded at exit.
    std::string dpb;
    dpb += static_cast<char>(isc_dpb_version1);
    appendClumplet(dpb, isc_dpb_user_name, "SYSDBA", false);
    appendClumplet(dpb, isc_dpb_set_db_readonly, std::string(1, '\1'), false);

    const std::string file = encodedPath(path);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_attach_database(status, 0, file.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
    if (failed(status)) {
        throw AppError(QStringLiteral("Η βάση δεδομένων \"%1\" δεν έγινε μόνο για ανάγνωση:\n%2")
                           .arg(path, statusText(status)));
    }
    isc_detach_database(status, &db);
    if (failed(status)) {
        throw AppError(QStringLiteral("Η αποσύνδεση από τη βάση δεδομένων \"%1\" απέτυχε:\n%2")
                           .arg(path, statusText(status)));
    }
}

} // namespace FbAdmin
