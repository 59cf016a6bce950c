#pragma once

#include "questionbank/AppError.h"

#include <QString>

#include <functional>

// The message of the AppError that action throws, or an empty text when it throws none.
inline QString appErrorText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
