/*
 * Shows a frameless, fixed-size modal dialog with the program picture, name, version, a
 * description and a scrollable disclaimer. Both texts are built as lines joined by CR LF, with DEL
 * characters as the indent, and aboutTextForDisplay turns them into what the labels show. The
 * constructor must call buildLayout before showTexts, because showTexts writes into labels that
 * buildLayout creates. showAboutBox makes the box on the stack, centres it over its owner and runs
 * it until the OK button accepts it.
 */
#include "app/ui/AboutBox.h"

#include "common/ProgramInfo.h"
#include "common/Sites.h"
#include "common/ui/Theme.h"
#include "common/ui/WindowChrome.h"
#include "platform/WindowPlacement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Stored texts use CR LF between lines; aboutTextForDisplay replaces each pair with a single line
// feed for the labels.
const QString lineBreak = u"\r\n"_s;
// The description's and the disclaimer's indent.
const QString indent = u"\u007F\u007F\u007F"_s;

} // namespace

QString aboutTextForDisplay(QString text)
{
    // The indent characters have no glyph of their own: shown as they are, they come out as
    // boxes. Blank space of about the same width is what they stand for.
    return text.replace(lineBreak, u"\n"_s).replace(QChar(0x7F), QChar(0x2002));
}

QString aboutDescription(const QString &forumHost)
{
    // Five entries: three indented sentences, an empty line, and a last line of the indent plus
    // two spaces. The joined text therefore holds four CR LF pairs.
    return QStringList {
        indent + u"“Ambrolin”是由民间软件爱好者开发的一个公益的、非营利性质的火车票搜查工具。"_s,
        indent + u"目的是希望能为给大家的日常生活、出差提供快捷的出行指南。"_s,
        indent
            + u"它的完善、发展和大家的支持是分不开的! 欢迎大家踊跃提出宝贵意见或建议，在官方论坛("_s
            + forumHost + u")留言,我们会尽快回复!有你的参与，我们将做的更好！"_s,
        QString(),
        indent + u"  "_s,
    }
        .join(lineBreak);
}

QString aboutDisclaimer()
{
    // The heading is pushed right by 39 leading spaces; only the paragraph after it carries the
    // indent.
    const QStringList paragraphs {
        QString(39, u' ') + u"免责声明"_s,
        indent
            + u"“Ambrolin”提醒您：使用本软件前请仔细阅读本声明。您一旦使用本软件，"
              "即表示您已阅读并接受本声明的全部内容。"_s,
        u"1.任何人因使用本软件的搜索结果而直接或间接遭受的任何损失，本软件不承担任何责任。"_s,
        u"2.本软件搜索结果所链接的内容均由程序自动搜集而来，本软件不对其合法性作任何保证。"_s,
        u"3.本软件的搜索结果不代表本软件的观点和立场。"_s,
        u"4.用户使用本软件搜索须自行承担风险，本软件不保证搜索结果的完整性、可用性、安全性、"
        "正确性、及时性和合法性。"_s,
        u"5.任何网站如不希望其内容被本软件搜集，请及时通知本软件的服务方。"_s,
        u"7.任何单位或个人认为本软件搜集的内容可能侵犯其合法权益，应及时向本软件提出书面"
        "权利通知，并提供身份证明、权属证明及详细的侵权情况证明；本软件收到上述文件后，"
        "将尽快移除被控侵权的内容。"_s,
    };
    // A blank line goes between paragraphs but not before the first. The eight paragraphs give
    // eight lines plus seven empty ones, fifteen in all, joined by fourteen CR LF pairs.
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(paragraph);
    }
    return lines.join(lineBreak);
}

AboutBox::AboutBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    buildLayout();
    showTexts();
}

void showAboutBox(QWidget *owner)
{
    // The box lives on this stack frame: exec blocks until the box is closed, and the box is
    // destroyed when the function returns.
    AboutBox box(owner);
    platform::centreOver(box, owner);
    box.exec();
}

void AboutBox::buildLayout()
{
    setObjectName(u"aboutBox"_s);
    setWindowTitle(u"关于 Ambrolin"_s);
    // The selectors address the object names set on the widgets below, so renaming a widget's
    // object drops its style.
    setStyleSheet(maintenanceWindowStyle(objectName())
        + theme::styleSheet(
            u"#programName { color: @title; font-size: 26px; font-weight: bold; }"
            "#version { color: @versionText; }"
            "#disclaimerScrollArea { background: white; border: 1px solid @boxBorder; }"
            "#disclaimer { background: white; }"));

    m_picture = new QLabel(this);
    m_picture->setObjectName(u"picture"_s);
    m_picture->setPixmap(programPicture(56));
    m_programName = plainLabel(u"programName"_s, u"Ambrolin"_s, this);
    m_version = plainLabel(u"version"_s, QString(), this);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(0);
    heading->addWidget(m_programName);
    heading->addWidget(m_version);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addLayout(heading, 1);

    m_description = plainLabel(u"description"_s, QString(), this);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_disclaimerScrollArea = new QScrollArea(this);
    m_disclaimerScrollArea->setObjectName(u"disclaimerScrollArea"_s);
    // A resizable widget with no horizontal bar makes the word-wrapped disclaimer take the
    // viewport's width and grow downward. The fixed 130-pixel height turns any excess into
    // vertical scrolling.
    m_disclaimerScrollArea->setWidgetResizable(true);
    m_disclaimerScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_disclaimerScrollArea->setFixedHeight(130);
    m_disclaimer = plainLabel(u"disclaimer"_s, QString(), m_disclaimerScrollArea);
    m_disclaimer->setWordWrap(true);
    m_disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_disclaimer->setContentsMargins(8, 6, 8, 6);
    m_disclaimerScrollArea->setWidget(m_disclaimer);

    m_okButton = new QPushButton(u"确  定"_s, this);
    m_okButton->setObjectName(u"okButton"_s);
    m_okButton->setCursor(Qt::PointingHandCursor);
    // As the default button, OK is triggered by Enter in the dialog.
    m_okButton->setDefault(true);
    m_footer = plainLabel(u"footer"_s, u"Ambrolin 公益软件 · 仅供学习交流"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_footer, 1, Qt::AlignBottom);
    bottom->addWidget(m_okButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_description);
    layout->addWidget(m_disclaimerScrollArea, 1);
    layout->addLayout(bottom);
    setFixedSize(520, 440);

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::showTexts()
{
    // The description names the forum host from the sites that were set as current at start-up.
    m_version->setText(releaseAppVersion);
    m_description->setText(aboutTextForDisplay(aboutDescription(currentSites().makerForumHost)));
    m_disclaimer->setText(aboutTextForDisplay(aboutDisclaimer()));
}
