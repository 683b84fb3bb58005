// SPDX-FileCopyrightText: 2026 The Trelvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingMessageBox.h"

#include "failure/Failure.h"
#include "failure/FailureModes.h"
#include "failure/MessageBox.h"
#include "failure/MessageBoxReporter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace trelvane;

// Checks how an exception thrown in a handler becomes a message for the user. atHandlerEdge runs
// the handler, passes what it throws to the reporter and returns whether the handler ended
// normally; the reporter words the failure and shows it in a box, one at a time. Recording and
// failing boxes stand in for a real one, so the tests can see what was shown and what happens when
// showing fails.
TEST(MessageBoxReporter, SaysWhatWentWrongAndCallsUnexpectedOnlyWhatWasNotForeseen)
{
    RecordingMessageBox box;
    MessageBoxReporter reporter(box);
    // A failure the program describes is no surprise: its words alone.
    atHandlerEdge(reporter, [] { throw Failure("Nessun programma può aprire questa cartella."); });
    atHandlerEdge(reporter, [] { throw std::out_of_range("vector::at"); });
    // An int has no what() to quote, so the general sentence stands alone.
    atHandlerEdge(reporter, [] { throw 42; });
    EXPECT_EQ(box.shown, (std::vector<std::string>{
                             "Nessun programma può aprire questa cartella.",
                             "Si è verificato un errore imprevisto.\n\nvector::at",
                             "Si è verificato un errore imprevisto.",
                         }));
}

TEST(MessageBoxReporter, AFailureWhileTheBoxIsOpenIsNotStacked)
{
    RecordingMessageBox box;
    MessageBoxReporter reporter(box);
    // Counts the handlers reported as failed while the first box is open.
    int nested = 0;
    // A timer that fails on every tick keeps failing while the first box is open.
    box.whileOpen = [&] {
        for (int tick = 0; tick < 100; ++tick)
            nested += atHandlerEdge(reporter, [] { throw Failure("tick"); }) ? 0 : 1;
    };
    atHandlerEdge(reporter, [] { throw Failure("first"); });
    // A failure that gets no box of its own still makes atHandlerEdge return false.
    EXPECT_EQ(nested, 100);
    ASSERT_EQ(box.shown.size(), 1u);
    // Once the box is closed, the next failure shows again.
    box.whileOpen = nullptr;
    atHandlerEdge(reporter, [] { throw Failure("later"); });
    // An ASSERT, because the next line reads the second entry.
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_NE(box.shown[1].find("later"), std::string::npos);
}

TEST(MessageBoxReporter, ABoxThatFailsItselfStopsNothing)
{
    struct FailingBox : MessageBox {
        int shows = 0;
        void show(const std::string &) override
        {
            // Counted before the throw, so that the failed attempt is seen as well.
            ++shows;
            throw std::runtime_error("no display");
        }
    } box;
    MessageBoxReporter reporter(box);
    EXPECT_FALSE(atHandlerEdge(reporter, [] { throw Failure("a"); }));
    EXPECT_FALSE(atHandlerEdge(reporter, [] { throw Failure("b"); }));
    // The second failure reaches the box only if the exception from the first show() did not leave
    // the reporter believing that a box is still open; otherwise the count would be 1.
    EXPECT_EQ(box.shows, 2);
}

TEST(FailureReporter, DescribesWhatWasThrown)
{
    EXPECT_EQ(FailureReporter::describe(std::make_exception_ptr(Failure("Già."))), "Già.");
    // With an empty what() nothing follows the sentence, not even the blank line.
    EXPECT_EQ(FailureReporter::describe(std::make_exception_ptr(std::runtime_error(""))),
              "Si è verificato un errore imprevisto.");
    EXPECT_EQ(FailureReporter::describe(std::make_exception_ptr(42)),
              "Si è verificato un errore imprevisto.");
    // Rethrowing a null exception_ptr is undefined, so null needs an answer of its own.
    EXPECT_EQ(FailureReporter::describe(nullptr), "Si è verificato un errore imprevisto.");
}

TEST(FailureModes, ResumeNextSkipsOnlyTheFailingStep)
{
    std::vector<int> ran;
    resumeNext([&] { ran.push_back(1); });
    resumeNext([&] {
        throw Failure("x");
        ran.push_back(2);
    });
    resumeNext([&] { ran.push_back(3); });
    // The throw ends its own step before 2 is added, and the step after it still runs.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(FailureModes, HandlerEdgeSaysWhetherTheHandlerEnded)
{
    RecordingMessageBox box;
    MessageBoxReporter reporter(box);
    EXPECT_TRUE(atHandlerEdge(reporter, [] {}));
    EXPECT_TRUE(box.shown.empty());
    EXPECT_FALSE(atHandlerEdge(reporter, [] { throw std::out_of_range("indice"); }));
    EXPECT_EQ(box.shown.size(), 1u);
}
