#include "frmTip.h"

#include "TipsFileReader.h"
#include "app/AppInfo.h"
#include "platform/AccessKeyLabel.h"
#include "platform/Conversion.h"
#include "platform/FailureModes.h"
#include "platform/PictureBox.h"
#include "platform/RandomNumbers.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <cmath>

static void initTipResources()
{
    Q_INIT_RESOURCE(tips);
}

namespace trelvane {

const QString frmTip::TipsFileName = QStringLiteral("SUGGERIM.TXT");

namespace {

const QString Section = QStringLiteral("Options");
const QString Key = QStringLiteral("Show Tips at Startup");
const QColor White(255, 255, 255);

} // namespace

frmTip::frmTip(const AppInfo &app, SettingsStore &settings, RandomNumbers &random,
               FailureReporter &reporter, QWidget *parent)
    : FormDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint)
    , m_app(app)
    , m_settings(settings)
    , m_random(random)
    , m_reporter(reporter)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Suggerimento del giorno"));
    setSizeGripEnabled(false);
    // Client area 5415 x 3285 twips, 2370 twips from the left and 2400 from the top.
    setGeometry(TwipsRect{2370, 2400, 5415, 3285}.toPixels());
    createControls();
}

frmTip::~frmTip() = default;

void frmTip::createControls()
{
    initTipResources();

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Mostra i suggerimenti all'avvio"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    placeTwips(chkLoadTipsAtStartup, {120, 2940, 2535, 315});

    cmdNextTip = new QPushButton(QStringLiteral("&Successivo"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    placeTwips(cmdNextTip, {4080, 600, 1215, 375});

    Picture1 = new PictureBox(QPixmap(QStringLiteral(":/tips/lightbulb.xpm")), White, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    placeTwips(Picture1, {120, 120, 3735, 2715});

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    setCancelButton(cmdOK);
    placeTwips(cmdOK, {4080, 120, 1215, 375});

    // An access key in a label moves on to the next control that takes the focus: OK.
    Label1 = new AccessKeyLabel(QStringLiteral("Non tutti sanno che..."), Picture1->client());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(cmdOK);
    placeTwips(Label1, {540, 180, 2655, 255});

    lblTipText = new AccessKeyLabel(QString(), Picture1->client());
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setBuddy(cmdOK);
    placeTwips(lblTipText, {180, 840, 3255, 1635});

    setTabOrder(cmdOK, Picture1);
    setTabOrder(Picture1, cmdNextTip);
    setTabOrder(cmdNextTip, chkLoadTipsAtStartup);
    cmdOK->setFocus();

    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this,
            [this] { atHandlerEdge(m_reporter, [this] { chkLoadTipsAtStartup_Click(); }); });
    connect(cmdNextTip, &QPushButton::clicked, this,
            [this] { atHandlerEdge(m_reporter, [this] { cmdNextTip_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { atHandlerEdge(m_reporter, [this] { cmdOK_Click(); }); });
}

bool frmTip::Load()
{
    return atHandlerEdge(m_reporter, [this] { Form_Load(); }) && !m_unloaded;
}

void frmTip::Unload()
{
    m_unloaded = true;
    close();
}

QString frmTip::missingFileText()
{
    return QStringLiteral("Impossibile trovare il file ") + TipsFileName + QStringLiteral("\r\n") +
           QStringLiteral("\r\n") + QStringLiteral("Creare un file di testo denominato ") +
           TipsFileName +
           QStringLiteral(
               " utilizzando il Blocco note e inserendo un suggerimento per ogni riga. ") +
           QStringLiteral("Inserire il file nella stessa directory dell'applicazione. ");
}

QString frmTip::tipsFilePath(const QString &directory)
{
    const QString exact = directory + u'/' + TipsFileName;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        if (name.compare(TipsFileName, Qt::CaseInsensitive) == 0)
            return directory + u'/' + name;
    }
    return exact;
}

void frmTip::Form_Load()
{
    const QString stored =
        m_settings.GetSetting(m_app.EXEName, Section, Key, QString::number(qint16(1)));
    if (toLong(stored) == 0) {
        Unload();
        return;
    }
    chkLoadTipsAtStartup->setChecked(true);
    m_random.Randomize();
    const QString path = tipsFilePath(m_app.Path);
    if (LoadTips(path))
        return;
    lblTipText->setText(missingFileText());
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    const qint16 value = chkLoadTipsAtStartup->isChecked() ? 1 : 0;
    m_settings.SaveSetting(m_app.EXEName, Section, Key, QString::number(value));
}

void frmTip::cmdNextTip_Click()
{
    ShowRandomTip();
}

void frmTip::cmdOK_Click()
{
    Unload();
}

qint16 frmTip::LoadTips(const QString &sFile)
{
    if (sFile.isEmpty())
        return 0;
    // The file search finds ordinary files only: no directory, no hidden file.
    const QFileInfo found(sFile);
    if (!found.isFile() || found.fileName().startsWith(u'.'))
        return 0;
    TipsFileReader::appendTips(sFile, TipList);
    ShowRandomTip();
    return -1;
}

void frmTip::ShowRandomTip()
{
    const float r = m_random.Rnd();
    const auto n = double(TipList.size());
    CurrentTipIndex = qint32(std::floor(double(r) * n + 1.0));
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (TipList.size() <= 0)
        return;
    lblTipText->setText(TipList.at(CurrentTipIndex - 1));
}

} // namespace trelvane
