// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/options_form.h"

#include "core/errors.h"
#include "options/connection_options.h"
#include "ui/edit_helpers.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabWidget>
#include <QVBoxLayout>

namespace halvora {

namespace {

// Stored texts are bytes: UTF-8 when valid, Latin-1 otherwise.
QString FromBytes(const std::string& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call. The bytes "caf" plus 0xE9 therefore fail as UTF-8, and the Latin-1 branch
    // turns them into "café".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder returns a lazy result that is converted when it is assigned to a QString. With
    // auto here, hasError() would be asked before anything was decoded.
    QString text = utf8(QByteArray::fromStdString(bytes));
    if (utf8.hasError())
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return text;
}

// Writes UTF-8 whatever encoding the text was read in. An "é" that came in as the single Latin-1
// byte 0xE9 goes back as the two bytes 0xC3 0xA9, so a text can grow in bytes without being
// edited.
std::string ToBytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The "Tip:" heading and its text under it.
QWidget* MakeTip(const QString& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QObject::tr("Tip:"), box);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* tip = new QLabel(box);
    // Fixed as rich text so that markup such as the <br> in the time-out tip is rendered without
    // relying on Qt's guess at the format.
    tip->setTextFormat(Qt::RichText);
    tip->setWordWrap(true);
    tip->setText(text);
    layout->addWidget(heading);
    layout->addWidget(tip);
    return box;
}

} // namespace

// Builds both panels, fills them from the options object and only then connects the signals. The
// form keeps a reference to the options, which must outlive it because the destructor still calls
// them.
TOptionsForm::TOptionsForm(ConnectionOptions& options, QWidget* parent) : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(tr("Options"));
    setModal(false);

    m_panels = new QTabWidget(this);
    m_panels->setObjectName(QStringLiteral("OptionsPanels"));

    // Panel "Timeouts Ports".
    auto* timeoutsPage = new QWidget(m_panels);
    timeoutsPage->setObjectName(QStringLiteral("TimeoutsPorts"));
    auto* timeoutsForm = new QFormLayout;
    m_timeout = new QSpinBox(timeoutsPage);
    m_timeout->setObjectName(QStringLiteral("timeoutspin"));
    // The range has to come before the value. A new spin box accepts 0 to 99 and setValue()
    // clamps, so a stored 120 would silently become 99 if the order were reversed.
    m_timeout->setRange(ConnectionOptions::kMinTimeoutSeconds, ConnectionOptions::kMaxTimeoutSeconds);
    m_timeout->setValue(m_options.TimeoutSeconds());
    m_ports = new QSpinBox(timeoutsPage);
    m_ports->setObjectName(QStringLiteral("portsspin"));
    m_ports->setRange(ConnectionOptions::kMinPorts, ConnectionOptions::kMaxPorts);
    m_ports->setValue(m_options.Ports());
    timeoutsForm->addRow(tr("Timeout:"), m_timeout);
    timeoutsForm->addRow(tr("Ports:"), m_ports);
    auto* apply1 = new QPushButton(tr("Apply"), timeoutsPage);
    apply1->setObjectName(QStringLiteral("Button1"));
    auto* timeoutsLayout = new QVBoxLayout(timeoutsPage);
    timeoutsLayout->addLayout(timeoutsForm);
    timeoutsLayout->addWidget(MakeTip(
        tr("Timeouts and port settings are only for the Auto submissions and Scheduler.<br>If you are getting a "
           "high number of failed or timeouts durring a submission try decreasing your ports and or increasing "
           "your timeout setting untill you reach the maximum success rate."),
        timeoutsPage));
    timeoutsLayout->addStretch();
    timeoutsLayout->addWidget(apply1, 0, Qt::AlignRight);
    m_panels->addTab(timeoutsPage, tr("Timeouts Ports"));

    // Panel "Proxy Settings".
    auto* proxyPage = new QWidget(m_panels);
    proxyPage->setObjectName(QStringLiteral("ProxySettings"));
    m_behindProxy = new QRadioButton(tr("I am behind a firewall or proxy"), proxyPage);
    m_behindProxy->setObjectName(QStringLiteral("RadioButton2"));
    m_noProxy = new QRadioButton(tr("I am not behind a firewall or proxy"), proxyPage);
    m_noProxy->setObjectName(QStringLiteral("RadioButton1"));
    auto* choice = new QButtonGroup(proxyPage);
    choice->addButton(m_behindProxy);
    choice->addButton(m_noProxy);
    // Only a starting state: ShowProxy at the end of the constructor sets the choice from the
    // proxy in effect.
    m_noProxy->setChecked(true);
    // Each field takes what its line of the settings file keeps.
    m_host = ui::MakeLimitedEdit(Settings::ProxyValueRoom(keys::kProxyHost.key), proxyPage);
    m_host->setObjectName(QStringLiteral("HttpProxy"));
    m_port = ui::MakeLimitedEdit(Settings::ProxyValueRoom(keys::kProxyPort.key), proxyPage);
    m_port->setObjectName(QStringLiteral("HttpPort"));
    m_username = ui::MakeLimitedEdit(Settings::ProxyValueRoom(keys::kProxyUsername.key), proxyPage);
    m_username->setObjectName(QStringLiteral("HttpUsername"));
    m_password = ui::MakeLimitedEdit(Settings::MaxProxyPasswordBytes(), proxyPage);
    m_password->setObjectName(QStringLiteral("HttpPass"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* proxyForm = new QFormLayout;
    proxyForm->addRow(tr("Proxy:"), m_host);
    proxyForm->addRow(tr("Port:"), m_port);
    proxyForm->addRow(tr("Username:"), m_username);
    proxyForm->addRow(tr("Password:"), m_password);
    auto* apply3 = new QPushButton(tr("Apply"), proxyPage);
    apply3->setObjectName(QStringLiteral("Button3"));
    auto* proxyLayout = new QVBoxLayout(proxyPage);
    proxyLayout->addWidget(m_behindProxy);
    proxyLayout->addWidget(m_noProxy);
    proxyLayout->addLayout(proxyForm);
    proxyLayout->addWidget(MakeTip(tr("If you are running any antivirus software or firewall make sure this software "
                                      "has permission to access the internet."),
                                   proxyPage));
    proxyLayout->addStretch();
    proxyLayout->addWidget(apply3, 0, Qt::AlignRight);
    m_panels->addTab(proxyPage, tr("Proxy Settings"));

    // "Close" belongs to both panels.
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panels);
    layout->addLayout(buttons);

    // Connected after the initial setValue() calls, so filling the spin boxes does not send the
    // values back to the options as if the user had changed them.
    connect(m_timeout, &QSpinBox::valueChanged, this, [this](int value) { m_options.SetTimeoutSeconds(value); });
    connect(m_ports, &QSpinBox::valueChanged, this, [this](int value) { m_options.SetPorts(value); });
    connect(apply1, &QPushButton::clicked, this, &TOptionsForm::Button1Click);
    connect(apply3, &QPushButton::clicked, this, &TOptionsForm::Button3Click);
    connect(close, &QPushButton::clicked, this, &TOptionsForm::Button2Click);

    // The fields are filled once by hand, then the listener repeats the same step for later
    // changes. It captures this, which is why the destructor has to remove it.
    ShowProxy(m_options.ProxyInEffect());
    m_options.SetProxyListener([this](const ProxySettings& proxy) { ShowProxy(proxy); });
}

TOptionsForm::~TOptionsForm()
{
    // The options live longer than the window. A listener left in place would call ShowProxy on a
    // destroyed form at the next change of the proxy.
    m_options.SetProxyListener(nullptr);
}

void TOptionsForm::ShowPanel(Panel panel)
{
    // The indexes follow the order of the addTab() calls in the constructor: time-outs 0, proxy 1.
    // CurrentPanel relies on the same order.
    m_panels->setCurrentIndex(panel == Panel::TimeoutsPorts ? 0 : 1);
    // show() does nothing for a window that is already visible, so raise() and activateWindow()
    // are needed to bring it forward.
    show();
    raise();
    activateWindow();
}

TOptionsForm::Panel TOptionsForm::CurrentPanel() const
{
    // Every index except 0 is reported as the proxy panel, so a third tab would need its own case
    // here and in ShowPanel.
    return m_panels->currentIndex() == 0 ? Panel::TimeoutsPorts : Panel::ProxySettings;
}

void TOptionsForm::Button1Click()
{
    // Nothing is read from the spin boxes, because their valueChanged handlers have already passed
    // the numbers to the options.
    m_options.ApplyTimeouts();
}

void TOptionsForm::Button3Click()
{
    ProxySettings typed;
    // The fields are collected even when the "not behind a proxy" button is checked, so their
    // texts are handed over along with enabled = false.
    typed.enabled = m_behindProxy->isChecked();
    typed.host = ToBytes(m_host->text());
    typed.port = ToBytes(m_port->text());
    typed.username = ToBytes(m_username->text());
    typed.password = ToBytes(m_password->text());
    // Only PlatformError is turned into a message; an exception of another type leaves this
    // handler.
    try {
        m_options.ApplyProxy(typed);
    } catch (const PlatformError& error) {
        const QString text = QString::fromStdString(error.what());
        if (m_errorHandler)
            m_errorHandler(text);
        else
            QMessageBox::critical(this, windowTitle(), text);
    }
}

void TOptionsForm::Button2Click()
{
    // Closing neither applies nor reverts anything. Spin box changes are already live, and proxy
    // texts that were not applied are not handed to the options. The form does not set
    // WA_DeleteOnClose, so ShowPanel can show the same object again.
    close();
}

// Serves both the first fill and the listener. It overwrites all four fields, so typed text that
// was not applied is lost when the options report a proxy.
void TOptionsForm::ShowProxy(const ProxySettings& proxy)
{
    ui::SetLimitedText(m_host, FromBytes(proxy.host));
    ui::SetLimitedText(m_port, FromBytes(proxy.port));
    ui::SetLimitedText(m_username, FromBytes(proxy.username));
    ui::SetLimitedText(m_password, FromBytes(proxy.password));
    // Each branch checks a button instead of passing enabled to a single one. In an exclusive
    // group setChecked(false) does not uncheck the checked button, so that shortcut would leave
    // the old choice standing.
    if (proxy.enabled)
        m_behindProxy->setChecked(true);
    else
        m_noProxy->setChecked(true);
}

} // namespace halvora
