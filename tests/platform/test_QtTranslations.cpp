/*
 * Installs Qt's own Chinese translations and checks that standard message-box and button-box
 * buttons pick them up; the test is skipped when the translation file is not installed.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(QtTranslations, standard_buttons_speak_chinese)
{
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_zh_CN.qm"_s;
    if (!QFile::exists(qm))
        GTEST_SKIP() << qm.toStdString() << " is not installed (tools/install-deps.sh)";

    QTranslator *translator
        = platform::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_NE(translator, nullptr);
    QMessageBox box(QMessageBox::Information, u"Ambrolin"_s, u"提示"_s, QMessageBox::Ok);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), u"确定"_s);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"取消"_s);
    // Removed and deleted here so that later tests in the same process see untranslated button
    // text again.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace
