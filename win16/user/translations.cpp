// Qt's own words (file and font dialogs, standard buttons) in Japanese, as the rest of the
// system speaks.
#include "user_private.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace win16::user {

void InstallQtTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCDebug(lcUser) << "Qt's Japanese translations (qtbase_ja) are not installed";
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

} // namespace win16::user
