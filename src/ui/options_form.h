// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace halvora {

class ConnectionOptions;
struct ProxySettings;

// The Options window: the time-out and number of parallel submission requests, and the proxy.
// Shown without blocking the main window and kept on top of it. The spin fields change the live
// values at once; each panel's Apply stores them.
class TOptionsForm final : public QDialog {
    Q_OBJECT

public:
    enum class Panel { TimeoutsPorts, ProxySettings };

    explicit TOptionsForm(ConnectionOptions& options, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // Shows the window with the panel in front.
    void ShowPanel(Panel panel);
    Panel CurrentPanel() const;

    // Where a failed write of the proxy settings is reported (the application's default error
    // handler); without one a message box shows it.
    void SetErrorHandler(std::function<void(const QString&)> handler) { m_errorHandler = std::move(handler); }

    void Button1Click(); // Apply on "Timeouts Ports"
    void Button3Click(); // Apply on "Proxy Settings"
    void Button2Click(); // Close

private:
    void ShowProxy(const ProxySettings& proxy);

    ConnectionOptions& m_options;
    std::function<void(const QString&)> m_errorHandler;
    QTabWidget* m_panels = nullptr;
    QSpinBox* m_timeout = nullptr;
    QSpinBox* m_ports = nullptr;
    QRadioButton* m_behindProxy = nullptr;
    QRadioButton* m_noProxy = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace halvora
