/*
 * Turns a character load key into a file path. A classic Windows-style key is looked up by file
 * name in the component's character folder, which comes from an environment variable or from
 * folders beside the executable, and the file it finds must canonically lie inside that folder. An
 * absolute path is only cleaned.
 */
#include "load_key.hpp"

#include "agent_error.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace agent {

namespace {

QString executableDir() {
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, the running executable's path is read from /proc, and section()
    // drops its last component, so "/opt/z/bin/agent" gives "/opt/z/bin".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

} // namespace

QString characterFolder() {
    QString fromEnv = qEnvironmentVariable("ZELVINO_CHARS_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Installed, then the build tree's: both beside the program, so a moved tree still finds them.
    const QString installed = QDir::cleanPath(executableDir() + QStringLiteral("/../share/zelvino/chars"));
    const QString built = QDir::cleanPath(executableDir() + QStringLiteral("/../resources/chars"));
    // The build tree's folder is chosen only when the installed one is missing and the build one
    // exists; when neither exists, the installed path is returned, so errors name it.
    return QFileInfo(installed).isDir() || !QFileInfo(built).isDir() ? installed : built;
}

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // The appended slash keeps "/x/chars2/a" from counting as inside "/x/chars". An empty path,
    // which canonicalFilePath() gives for a missing file, is never inside.
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString resolveLoadKey(const QString& loadKey) {
    static const QRegularExpression classic(
        QStringLiteral(R"(^c:[\\/]+windows[\\/]+msagent[\\/]+chars[\\/]+([^\\/]+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Any case, either slash and repeated separators match: c:/Windows\MSAGENT//chars/merlin.acs
    // captures "merlin.acs".
    const QRegularExpressionMatch match = classic.match(loadKey);
    if (match.hasMatch()) {
        const QString fileName = match.captured(1);
        const QString folder = characterFolder();
        const QDir dir(folder);
        if (!dir.exists())
            throw AgentError(
                QStringLiteral(
                    "Impossibile caricare il personaggio \"%1\": la cartella dei personaggi \"%2\" "
                    "non esiste.")
                    .arg(loadKey, folder)
                    .toStdString());
        const QStringList entries = dir.entryList(QDir::Files | QDir::Readable);
        for (const QString& entry : entries) {
            // Names are compared without regard to case, so the key "MERLIN.ACS" picks a file
            // named "Merlin.acs"; the first matching entry is used.
            if (entry.compare(fileName, Qt::CaseInsensitive) != 0)
                continue;
            QString path = dir.filePath(entry);
            // Canonical paths resolve links, so a matching entry that is a link to a file outside
            // the folder is refused.
            if (!isInsideFolder(QFileInfo(path).canonicalFilePath(), QFileInfo(folder).canonicalFilePath()))
                throw AgentError(
                    QStringLiteral("Impossibile caricare il personaggio \"%1\": il file \"%2\" porta "
                                   "fuori dalla cartella dei personaggi \"%3\".")
                        .arg(loadKey, path, folder)
                        .toStdString());
            return path;
        }
        throw AgentError(
            QStringLiteral("Impossibile caricare il personaggio \"%1\": il file \"%2\" non esiste nella "
                           "cartella dei personaggi \"%3\".")
                .arg(loadKey, fileName, folder)
                .toStdString());
    }
    if (loadKey.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(loadKey);
    throw AgentError(
        QStringLiteral("Impossibile caricare il personaggio \"%1\": il file va indicato nella cartella dei "
                       "personaggi C:\\WINDOWS\\msagent\\chars oppure con un percorso completo.")
            .arg(loadKey)
            .toStdString());
}

} // namespace agent
