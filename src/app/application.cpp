// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <exception>

namespace halvora::app {

// Wraps event delivery so that a std::exception goes as text to the error handler, when one is
// set, and notify returns false; other exception types pass through.
Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (m_errorHandler)
            m_errorHandler(error.what());
    }
    return false;
}

} // namespace halvora::app
