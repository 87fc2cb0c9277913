#pragma once

#include <QString>
#include <optional>

namespace kavrel {

// Shortest decimal text that reads back to the same double, with ".0" for whole values
// (118 -> "118.0", 0.1 + 0.2 -> "0.30000000000000004"). Very large or small magnitudes use an
// exponent ("1e+21", "1e-7"); NaN and infinities read "NaN", "Infinity", "-Infinity".
QString numberText(double value);

// Two decimals of the exact binary value, an exact half rounded away from zero
// (0.125 -> "0.13", 2.675 -> "2.67", 100 -> "100.00").
QString twoDecimals(double value);

// Parses a decimal number as typed or sent ("120", " 1.5", "-3e2"); none when it is not one.
std::optional<double> parseDecimal(const QString& text);

} // namespace kavrel
