#include "app/startup.hpp"

#include "app/app_style.hpp"
#include "platform/fatal_error.hpp"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace startup {

void prepareApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Zelvino"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
    QApplication::setStyle(new AppStyle);

    // The designed faces, mapped to installed ones: the Liberation fonts share the metrics of
    // Arial and Times New Roman; MS Sans Serif was a plain sans face of the same family look.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

int runGame(Tavola::Dependencies dependencies) {
    Tavola tavola(std::move(dependencies));
    GuardedApplication::guard([&] { tavola.showTavola(); });
    return QApplication::exec();
}

} // namespace startup
