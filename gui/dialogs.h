#pragma once

#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

class QWidget;

namespace kuromine {

// The application title: the caption of every message box and error report.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// The plain message box: modal, centred on the screen, no icon, one "OK" button. A "\r\n" in
// the text is a line break.
void ShowMessage(const std::string &text);

// The default error report: modal, an error icon, the message with a closing "." added when
// it ends in a character after ".", as the platform's own report does.
void ShowException(const std::exception &error);
QString errorReportText(const QString &message);

// Moves a top-level window so that its frame is centred on its screen's free area; call it
// from showEvent. Qt's own centring of a dialog guesses the frame's size, and is some pixels
// off where the frame is another (Windows).
void centreOnScreen(QWidget *window);

// Shows a window without making it modal, or brings it forward when it is already open.
void Show(QWidget *window);

// Moves the input focus; throws PlatformError when the control is disabled or hidden.
void SetFocus(QWidget *control);

// Runs one event handler's body. A failure leaving it is shown by the default error report
// and goes no further: no exception may cross Qt's event loop.
template <typename Body>
void runHandler(Body &&body) noexcept
{
    try {
        body();
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("予期しないエラーが発生しました"));
    }
}

} // namespace kuromine
