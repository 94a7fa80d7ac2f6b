// The busy animation: plays the shipped file, shows its title alone when the file is missing,
// and each start gets a fresh window.
#include "core/ui/AnimateRemove.h"

#include <QLabel>
#include <QPointer>

#include <chrono>

#include <gtest/gtest.h>

#include "core/ui/BusyAnimation.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"

namespace {

TEST(AnimateRemove, PlaysTheShippedDeletionAnimation)
{
    EnsureQtApp();
    ScopedEnv data("KORV_DATA_DIR", (SourceDir() + "/resources").c_str());
    CAnimateRemove window(nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.FrameCount(), 12);
    EXPECT_EQ(window.CurrentFrame(), 0);
    // The owner's work holds the thread (no events run); Tick alone moves the picture on.
    const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (window.CurrentFrame() == 0 && std::chrono::steady_clock::now() < hang) window.Tick();
    EXPECT_GT(window.CurrentFrame(), 0);
}

TEST(AnimateRemove, MissingFileShowsTheTitleAlone)
{
    EnsureQtApp();
    TempFolder empty;
    ScopedEnv data("KORV_DATA_DIR", empty.Path().c_str());
    CAnimateRemove window("FileMove.avi", QString("Importing"), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Importing");
    EXPECT_EQ(window.FrameCount(), 0);
    window.Tick();
}

TEST(BusyAnimation, EachStartGetsAFreshWindow)
{
    EnsureQtApp();
    ScopedEnv data("KORV_DATA_DIR", (SourceDir() + "/resources").c_str());
    CBusyAnimation busy(nullptr);
    busy.Start("FileMove.avi", "Receiving");
    QPointer<CAnimateRemove> first = busy.Window();
    ASSERT_TRUE(first);
    busy.Start("FILEDELR.AVI", "Deleting");
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(busy.Window());
    EXPECT_EQ(busy.Window()->windowTitle(), "Deleting");
    busy.Stop();
    EXPECT_EQ(busy.Window(), nullptr);
}

}  // namespace
