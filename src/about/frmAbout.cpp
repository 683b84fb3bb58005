#include "frmAbout.h"

#include "app/AppInfo.h"
#include "platform/AccessKeyLabel.h"
#include "platform/CodePage.h"
#include "platform/FailureModes.h"
#include "platform/MessageBox.h"
#include "platform/NativeWindow.h"
#include "platform/PictureBox.h"
#include "platform/RegistryApi.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QPushButton>

static void initAboutResources()
{
    Q_INIT_RESOURCE(about);
}

namespace trelvane {

const QString frmAbout::UnavailableText =
    QStringLiteral("Informazioni di sistema non disponibili in questo momento");

namespace {

const QColor LightGrey(192, 192, 192);
const QColor Black(0, 0, 0);

struct Line {
    float x1, y1, x2, y2;
    QColor colour;
    int width;
};

// Line1: a grey line with a white one a pixel lower, an etched separator.
const Line Line1[] = {
    {240, 2445, 5450, 2445, QColor(255, 255, 255), 2},
    {225, 2430, 5450, 2430, QColor(128, 128, 128), 1},
};

QLabel *label(const QString &caption, QWidget *parent, const char *name, const TwipsRect &rect,
              QWidget *buddy, bool black)
{
    auto *control = new AccessKeyLabel(caption, parent);
    control->setObjectName(QLatin1String(name));
    control->setProperty("Tag", caption);
    control->setBuddy(buddy);
    if (black) {
        QPalette colours = control->palette();
        colours.setColor(QPalette::WindowText, Black);
        control->setPalette(colours);
    }
    placeTwips(control, rect);
    return control;
}

} // namespace

frmAbout::frmAbout(const AppInfo &app, std::unique_ptr<RegistryApi> registry, FileTest &files,
                   ProgramStarter &starter, MessageBox &messages, FailureReporter &reporter,
                   QWidget *parent)
    : FormDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
    , m_reporter(reporter)
    , m_registry(std::move(registry))
    , m_launcher(*m_registry, files, starter, [&messages] { messages.show(UnavailableText); })
{
    setObjectName(QStringLiteral("frmAbout"));
    const QString caption = QStringLiteral("Informazioni su Trelvane");
    setWindowTitle(caption);
    setProperty("Tag", caption);
    // Client area 5655 x 3630 twips; placed centred over the owner when shown.
    setFixedSize(TwipsRect{0, 0, 5655, 3630}.toPixels().size());
    createControls();
}

frmAbout::~frmAbout() = default;

void frmAbout::createControls()
{
    initAboutResources();

    picIcon = new PictureBox(QPixmap(QStringLiteral(":/about/about.xpm")), LightGrey, this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    placeTwips(picIcon, {240, 240, 540, 540});

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setProperty("Tag", cmdOK->text());
    cmdOK->setDefault(true);
    setCancelButton(cmdOK);
    placeTwips(cmdOK, {4245, 2625, 1260, 345});

    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setProperty("Tag", cmdSysInfo->text());
    placeTwips(cmdSysInfo, {4260, 3075, 1245, 345});

    // The labels take no focus; their access keys move on to OK, the first control in tab order.
    lblDescription = label(QStringLiteral("Descrizione applicazione"), this, "lblDescription",
                           {1050, 1125, 3885, 1170}, cmdOK, true);
    lblTitle = label(QStringLiteral("Titolo applicazione"), this, "lblTitle",
                     {1050, 240, 3885, 480}, cmdOK, true);
    lblVersion =
        label(QStringLiteral("Versione"), this, "lblVersion", {1050, 780, 3885, 225}, cmdOK, false);
    lblDisclaimer = label(QStringLiteral("Avviso: ..."), this, "lblDisclaimer",
                          {255, 2625, 3870, 825}, cmdOK, true);

    setTabOrder(cmdOK, cmdSysInfo);
    setTabOrder(cmdSysInfo, picIcon);
    cmdOK->setFocus();

    connect(cmdOK, &QPushButton::clicked, this,
            [this] { atHandlerEdge(m_reporter, [this] { cmdOK_Click(); }); });
    connect(cmdSysInfo, &QPushButton::clicked, this,
            [this] { atHandlerEdge(m_reporter, [this] { cmdSysInfo_Click(); }); });
}

bool frmAbout::Load()
{
    return atHandlerEdge(m_reporter, [this] { Form_Load(); });
}

void frmAbout::setVisible(bool visible)
{
    if (visible && !isVisible())
        NativeWindow::setSkipTaskbar(this);
    FormDialog::setVisible(visible);
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (const Line &line : Line1) {
        painter.setPen(QPen(line.colour, line.width, Qt::SolidLine, Qt::FlatCap));
        // A pen of two pixels is centred on its line: move it down by half a pixel to cover the
        // line's own pixel and the one below.
        const qreal shift = line.width == 2 ? 1.0 : 0.5;
        painter.drawLine(QPointF(twipsToPixels(line.x1), twipsToPixels(line.y1) + shift),
                         QPointF(twipsToPixels(line.x2), twipsToPixels(line.y2) + shift));
    }
}

void frmAbout::Form_Load()
{
    lblVersion->setText(QStringLiteral("Versione ") + QString::number(m_app.Major) + u'.' +
                        QString::number(m_app.Minor) + u'.' + QString::number(m_app.Revision));
    lblTitle->setText(m_app.Title);
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    m_launcher.StartSysInfo();
}

qint16 frmAbout::GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                             QString &KeyVal)
{
    const std::string passed = CodePage::fromText(KeyVal).toStdString();
    std::string value = passed;
    const bool read = m_launcher.GetKeyValue(KeyRoot, CodePage::fromText(KeyName).toStdString(),
                                             CodePage::fromText(SubKeyRef).toStdString(), value);
    // A value that is not converted leaves the caller's text exactly as it was.
    if (value != passed)
        KeyVal = CodePage::toText(value);
    return read ? -1 : 0;
}

} // namespace trelvane
