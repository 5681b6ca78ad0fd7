// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace halvora::app {

// The application object with the default error handler: an error that escapes an event handler
// is shown, the rest of that handler is skipped, and the next event starts fresh.
class Application final : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    void SetErrorHandler(std::function<void(const std::string&)> handler) { m_errorHandler = std::move(handler); }

private:
    std::function<void(const std::string&)> m_errorHandler;
};

} // namespace halvora::app
