#pragma once

class QLocale;
class QTranslator;

namespace platform {

// Qt's own texts, such as the standard buttons of message boxes and dialogs (确定, 取消 ...),
// in the language of `locale`, from the translations installed with Qt. Returns the
// translator, installed in and owned by the application, or nullptr when Qt's translation
// for that language is not installed.
QTranslator *installQtTranslations(const QLocale &locale);

} // namespace platform
