#include "zip/zipstream.h"

#include <gtest/gtest.h>

TEST(ZipBufferStream, Placeholder) { SUCCEED(); }
