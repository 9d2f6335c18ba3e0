// A fresh fake and browser for every view test, and instances that are
// destroyed again at its end, checking that nothing was left behind.
#pragma once

#include "npapi/plugin_callbacks.h"
#include "tests/fake_win32/fake_win32.h"
#include "tests/view/test_host.h"
#include "view/view_instance.h"
#include "view/view_window_proc.h"

#include <gtest/gtest.h>

#include <deque>

struct ViewTest : ::testing::Test {
    std::deque<NPP_t> instances;
    std::deque<NPWindow> records;

    void SetUp() override
    {
        fake::reset();
        testhost::install();
        fake::nameProc(prz::viewWindowProc, "viewWindowProc");
    }

    // Every instance goes; then no list entry, no font, no block and no open
    // file stays.
    void TearDown() override
    {
        for (NPP_t& instance : instances) {
            NPSavedData* saved = nullptr;
            NPP_Destroy(&instance, &saved);
            standin::releaseSaved(saved);
        }
        EXPECT_EQ(prz::instanceList, nullptr);
        EXPECT_EQ(fake::liveObjects(), 0);
        EXPECT_EQ(fake::openFiles(), 0);
        EXPECT_EQ(standin::allocatorCounts().live, 0);
        EXPECT_TRUE(fake::faults().empty()) << fake::faults().front();
    }

    NPP_t& newInstance(const testhost::Params& params = {})
    {
        instances.push_back(NPP_t{});
        EXPECT_EQ(testhost::create(instances.back(), params), NPERR_NO_ERROR);
        return instances.back();
    }

    static prz::ViewInstance* view(NPP_t& instance) { return static_cast<prz::ViewInstance*>(instance.pdata); }

    // An NPWindow record that lives as long as the test, as a browser's does.
    NPWindow& record(HWND window, int32_t x = 0, int32_t y = 0, uint32_t width = 400, uint32_t height = 300)
    {
        NPWindow r = {};
        r.window = window;
        r.x = x;
        r.y = y;
        r.width = width;
        r.height = height;
        r.type = 1;
        records.push_back(r);
        return records.back();
    }
};
