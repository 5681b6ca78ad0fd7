// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/messages.h"
#include "ui/message_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace halvora;
using halvora::ui::TDialog97;
using halvora::ui::TfrmDialog97;

// Runs the message dialog for real and checks its size, button placement, captions and return
// value. Each test hands OnNextShow a callback and then calls Execute; the callback looks at the
// open window and ends it through a button or the close box, so it has to be registered first.
// What it measures goes out through captured locals, since most of the comparing is done after
// Execute returns.
class MessageDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ScriptAnswers is static, so answers left by one test would reach the next. Qt Test calls
    // init before each test function and before each data row.
    void init() { TDialog97::ScriptAnswers({}); }
    void geometryAndResult_data();
    void geometryAndResult();
    void closeBoxReturnsCancel();
    void captionsByTypeAndPropertiesRestored();
    void aWideMessageIsNotWrapped();
};

void MessageDialogTest::geometryAndResult_data()
{
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<unsigned>("press");
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << unsigned(ButtonYes | ButtonNo) << unsigned(ButtonYes) << int(ResultYes);
    QTest::newRow("no") << unsigned(ButtonYes | ButtonNo) << unsigned(ButtonNo) << int(ResultNo);
    QTest::newRow("ok") << unsigned(ButtonOk) << unsigned(ButtonOk) << int(ResultOk);
    QTest::newRow("cancel") << unsigned(ButtonOk | ButtonCancel) << unsigned(ButtonCancel) << int(ResultCancel);
    QTest::newRow("abort") << unsigned(ButtonAbort | ButtonRetry | ButtonIgnore) << unsigned(ButtonAbort)
                           << int(ResultAbort);
    QTest::newRow("retry") << unsigned(ButtonAbort | ButtonRetry | ButtonIgnore) << unsigned(ButtonRetry)
                           << int(ResultRetry);
    QTest::newRow("ignore") << unsigned(ButtonAbort | ButtonRetry | ButtonIgnore) << unsigned(ButtonIgnore)
                            << int(ResultIgnore);
    QTest::newRow("all") << unsigned(ButtonYes | ButtonNo | ButtonOk | ButtonCancel | ButtonAll) << unsigned(ButtonAll)
                         << int(ResultAll);
}

void MessageDialogTest::geometryAndResult()
{
    QFETCH(unsigned, buttons);
    QFETCH(unsigned, press);
    QFETCH(int, result);
    TDialog97 dialog;
    const QString message = QStringLiteral("Are you sure you want to delete all projects?");
    int width = 0, height = 0;
    std::vector<std::pair<int, int>> placed;
    int labelWidth = 0;
    TDialog97::OnNextShow([&](TfrmDialog97& window) {
        width = window.width();
        height = window.height();
        labelWidth = window.MessageLabel()->width();
        QCOMPARE(window.MessageLabel()->pos(), QPoint(60, 8));
        // The order matters: after Execute, the visible buttons found here are paired by index
        // with those of LayoutDialog. They are read before the click because it closes the window.
        for (DialogButton b : {ButtonYes, ButtonNo, ButtonOk, ButtonCancel, ButtonAbort, ButtonRetry, ButtonIgnore,
                               ButtonAll, ButtonHelp})
            if (window.Button(b)->isVisible())
                placed.emplace_back(window.Button(b)->x(), window.Button(b)->y());
        QTest::mouseClick(window.Button(static_cast<DialogButton>(press)), Qt::LeftButton);
    });
    QCOMPARE(dialog.Execute(message, DialogType::Confirmation, buttons, 0), result);
    // The label width depends on the font, so the expected layout is computed from measured
    // values. The height argument is worked back from the window: a height of 120 gives 20, and
    // the buttons are then expected at y = 60.
    const DialogLayout expected = LayoutDialog(labelWidth, height - 100, buttons);
    QCOMPARE(width, expected.width);
    // QCOMPARE leaves the function on a mismatch, so the loop below can't index past the end of
    // either list.
    QCOMPARE(placed.size(), expected.buttons.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        QCOMPARE(placed[i].first, expected.buttons[i].left);
        QCOMPARE(placed[i].second, height - 60);
    }
}

void MessageDialogTest::closeBoxReturnsCancel()
{
    TDialog97 dialog;
    TDialog97::OnNextShow([](TfrmDialog97& window) { window.close(); });
    // Cancel is the result although the dialog offers only Yes and No.
    QCOMPARE(dialog.Execute(QStringLiteral("Delete?"), DialogType::Confirmation, ButtonYes | ButtonNo, 0),
             int(ResultCancel));
}

void MessageDialogTest::captionsByTypeAndPropertiesRestored()
{
    TDialog97 dialog;
    dialog.SetApplicationTitle(QStringLiteral("My Title"));
    const std::pair<DialogType, QString> cases[] = {
        {DialogType::Warning, "Warning"},         {DialogType::Error, "Error"},
        {DialogType::Information, "Information"}, {DialogType::Confirmation, "Confirmation"},
        {DialogType::Custom, "My Title"},
    };
    for (const auto& [type, caption] : cases) {
        // Declared inside the loop, so a callback that didn't run leaves an empty string, not the
        // caption of the pass before.
        QString seen;
        TDialog97::OnNextShow([&seen](TfrmDialog97& window) {
            seen = window.windowTitle();
            window.Button(ButtonOk)->click();
        });
        dialog.Execute(QStringLiteral("x"), type, ButtonOk, 0);
        QCOMPARE(seen, caption);
    }
    // Execute was given "x" and five different types, yet the properties hold values this test
    // didn't set, so the arguments must not stick.
    QCOMPARE(dialog.Msg, QStringLiteral("Message"));
    QCOMPARE(dialog.Type, DialogType::Information);
    QCOMPARE(dialog.Buttons, DialogButtons(ButtonOk));
}

void MessageDialogTest::aWideMessageIsNotWrapped()
{
    TDialog97 dialog;
    const QString message(400, QLatin1Char('W'));
    int labelHeight = 0, windowWidth = 0, labelWidth = 0;
    TDialog97::OnNextShow([&](TfrmDialog97& window) {
        labelHeight = window.MessageLabel()->height();
        labelWidth = window.MessageLabel()->width();
        windowWidth = window.width();
        window.Button(ButtonOk)->click();
    });
    dialog.Execute(message, DialogType::Information, ButtonOk, 0);
    // Over 2000 pixels for 400 letters means more than 5 pixels each on one line; a height under
    // 40 rules out a wrapped block.
    QVERIFY(labelWidth > 2000);
    QCOMPARE(windowWidth, labelWidth + 100);
    QVERIFY(labelHeight < 40);
}

QTEST_MAIN(MessageDialogTest)
#include "message_dialog_test.moc"
