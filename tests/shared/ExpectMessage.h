#pragma once

// Expects an operation to raise the platform's Exception with a message
// that holds the given text.
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline void ExpectMessage(const std::function<void()>& operation, const std::string& message)
{
    try {
        operation();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
    }
}
