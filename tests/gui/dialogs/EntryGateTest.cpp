/*
 * Tests the start-switch gate. The parser must accept the run and debug switches with a leading
 * dash, slash or backslash in any letter case, and must refuse any other form. Started without a
 * valid switch, the terminal program must exit by itself with code 0 and name -VIDEZ on standard
 * error.
 */
#include "gui/support/GuiHarness.h"
#include "support/Requirements.h"
#include "ui/common/StartSwitch.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

using namespace zepora;

TEST(EntryGate, switchesInEveryFormAndNothingElse)
{
    // Each case gives an argument list and the flags it must yield. A debug switch also sets run:
    // "/debug" gives run true and debug true.
    const struct {
        std::vector<std::string> args;
        bool run, debug;
    } cases[] = {
        {{"-VIDEZ"}, true, false},
        {{"/videz"}, true, false},
        {{"\\Videz"}, true, false},
        {{"-DEBUG"}, true, true},
        {{"/debug"}, true, true},
        {{"x", "\\DeBuG"}, true, true},
        {{}, false, false},
        {{"VIDEZ"}, false, false},
        {{"--VIDEZ"}, false, false},
        {{"-VIDEZX"}, false, false},
        {{"+DEBUG"}, false, false},
    };
    for (const auto& c : cases) {
        const auto start = ui::ParseStartSwitch(c.args);
        // The last argument, or "(none)" for an empty list, labels a failing case.
        const std::string label = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(start.run, c.run) << label;
        EXPECT_EQ(start.debug, c.debug) << label;
    }
}

TEST(EntryGate, withoutASwitchTheTerminalEndsAtOnce)
{
    const QString program = test::TerminalProgram();
    ZEPORA_REQUIRE(!program.isEmpty() && QFileInfo(program).isExecutable(), "this build has no zepora program");
    // Both an empty command line and the switch word without a prefix must be refused.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("VIDEZ")}}) {
        QProcess terminal;
        terminal.start(program, args);
        // It must end by itself: no window waits for anyone.
        ASSERT_TRUE(terminal.waitForFinished(20000)) << "still running with " << args.join(' ').toStdString();
        EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(terminal.exitCode(), 0);
        // The refusal must name the accepted switch on standard error.
        EXPECT_TRUE(terminal.readAllStandardError().contains("-VIDEZ"));
    }
}
