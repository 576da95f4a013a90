#pragma once
// When this engine was built, as "Mon Sep  1 03:55:39 2014": weekday,
// month, day padded to two characters, time, year.

#include <string>

std::string buildDateText();
