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
    std::string spb;
    spb += static_cast<char>(isc_spb_version);
    spb += static_cast<char>(isc_spb_current_version);
    appendClumplet(spb, isc_spb_user_name, "SYSDBA", false);

    ISC_STATUS_ARRAY status = {};
    isc_svc_handle service = 0;
    char serviceName[] = "service_mgr";
    isc_service_attach(status, 0, serviceName, &service, static_cast<unsigned short>(spb.size()),
                       spb.data());
    if (failed(status)) {
        throw AppError(QStringLiteral("Η σύνδεση με τη διαχείριση της Firebird απέτυχε:\n%1")
                           .arg(statusText(status)));
    }

    std::string request;
    request += static_cast<char>(isc_action_svc_properties);
    appendClumplet(request, isc_spb_dbname, encodedPath(path), true);
    request += static_cast<char>(isc_spb_prp_access_mode);
    request += static_cast<char>(isc_spb_prp_am_readonly);

    QString error;
    isc_service_start(status, &service, nullptr, static_cast<unsigned short>(request.size()),
                      request.data());
    if (failed(status)) {
        error = statusText(status);
    } else {
        // Wait for the service to finish: it reports an empty line when done.
        char items[] = {isc_info_svc_line};
        char result[1024];
        for (;;) {
            isc_service_query(status, &service, nullptr, 0, nullptr, sizeof items, items,
                              sizeof result, result);
            if (failed(status)) {
                error = statusText(status);
                break;
            }
            if (result[0] != isc_info_svc_line)
                break;
            const int length = isc_vax_integer(result + 1, 2);
            if (length == 0)
                break;
        }
    }
    ISC_STATUS_ARRAY detachStatus = {};
    isc_service_detach(detachStatus, &service);
    if (!error.isEmpty()) {
        throw AppError(QStringLiteral("Η βάση δεδομένων \"%1\" δεν έγινε μόνο για ανάγνωση:\n%2")
                           .arg(path, error));
    }
}

} // namespace FbAdmin
