#pragma once

#include "server/DealerOptions.h"

#include <string>

namespace zepora::dealer {

// Writes a distribution file naming this dealer as server 1 (practice) and server 2 (live), with a
// small bitmap as the product title picture and a banner GIF as the company title picture.
bool WriteDistribution(const DealerOptions& options, const std::string& path, std::string& error);

// The two pictures, exposed for the tests that check their kinds.
std::string DemoBitmap();
std::string DemoGif();

} // namespace zepora::dealer
