// Where the checkout and its web build are, as the build was configured. Kept out of the tests' own
// sources: a path compiled into them differs in every checkout and would defeat the compiler cache.
#pragma once

#include <QString>

namespace larkwheel_test {

QString source_dir();
QString web_dist();

}  // namespace larkwheel_test
