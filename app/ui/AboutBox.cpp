#include "app/ui/AboutBox.h"

#include "common/SharedState.h"
#include "common/Sites.h"
#include "common/ui/WindowChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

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
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(paragraph);
    }
    return lines.join(lineBreak);
}

TFormAbout::TFormAbout(const platform::Services &services, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , m_services(services)
{
    buildLayout();
    FormCreate();
}

void TFormAbout::buildLayout()
{
    setObjectName(u"FormAbout"_s);
    setWindowTitle(u"关于 Ambrolin"_s);
    setStyleSheet(maintenanceWindowStyle(objectName())
        + u"#Text1 { color: #1f4e79; font-size: 26px; font-weight: bold; }"
          "#Text_version { color: #4a5a6a; }"
          "#VertScrollBox1 { background: white; border: 1px solid #9fb4cc; }"
          "#Text5 { background: white; }"_s);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setPixmap(programPicture(56));
    Text1 = plainLabel(u"Text1"_s, u"Ambrolin"_s, this);
    Text_version = plainLabel(u"Text_version"_s, QString(), this);
    Text_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(0);
    heading->addWidget(Text1);
    heading->addWidget(Text_version);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(heading, 1);

    Text3 = plainLabel(u"Text3"_s, QString(), this);
    Text3->setWordWrap(true);
    Text3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    VertScrollBox1 = new QScrollArea(this);
    VertScrollBox1->setObjectName(u"VertScrollBox1"_s);
    VertScrollBox1->setWidgetResizable(true);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VertScrollBox1->setFixedHeight(130);
    Text5 = plainLabel(u"Text5"_s, QString(), VertScrollBox1);
    Text5->setWordWrap(true);
    Text5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text5->setContentsMargins(8, 6, 8, 6);
    VertScrollBox1->setWidget(Text5);

    Button1 = new QPushButton(u"确  定"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setCursor(Qt::PointingHandCursor);
    Button1->setDefault(true);
    Text6 = plainLabel(u"Text6"_s, u"Ambrolin 公益软件 · 仅供学习交流"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Text6, 1, Qt::AlignBottom);
    bottom->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(Text3);
    layout->addWidget(VertScrollBox1, 1);
    layout->addLayout(bottom);
    setFixedSize(520, 440);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TFormAbout::FormCreate()
{
    Text_version->setText(appVersion);
    Text3->setText(aboutTextForDisplay(aboutDescription(currentSites().makerForumHost)));
    Text5->setText(aboutTextForDisplay(aboutDisclaimer()));
}

void TFormAbout::Button1Click()
{
    accept();
}
