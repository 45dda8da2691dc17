#include "toolkit/formslot.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FormSlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        slot.setFactory([this] {
            ++loads;
            auto* form = new QWidget;
            auto* timer = new QTimer(form);
            timer->start(100);
            return form;
        });
    }
    void TearDown() override { delete slot.widget(); }

    toolkit::FormSlot<QWidget> slot;
    int loads = 0;
};

TEST_F(FormSlotTest, ShowLoadsOnceAndShowingAgainOnlyBringsItForward)
{
    EXPECT_FALSE(slot.isLoaded());
    QWidget* first = slot.show();
    QWidget* second = slot.show();
    EXPECT_EQ(first, second);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(FormSlotTest, UnloadDestroysTheWindowAndItsTimersAndTheNextShowBuildsAfresh)
{
    QPointer<QWidget> first = slot.show();
    QTimer* timer = first->findChild<QTimer*>();
    slot.unload();
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    slot.show();
    EXPECT_EQ(loads, 2);
    slot.unload();
    slot.unload(); // unloading what is not loaded does nothing
    EXPECT_FALSE(slot.isLoaded());
}

TEST_F(FormSlotTest, UnloadFromInsideTheWindowsOwnHandlerIsSafe)
{
    QWidget* form = slot.show();
    QPointer<QWidget> watched = form;
    bool ranToTheEnd = false;
    QTimer::singleShot(0, form, [&] {
        slot.unload();
        ranToTheEnd = watched != nullptr; // still alive until the handler returns
    });
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_TRUE(watched.isNull());
}

} // namespace
