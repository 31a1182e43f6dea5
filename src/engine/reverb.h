#pragma once

namespace tarnel {

// The real-time convolution engine, built at activation.
class Reverb {};

}  // namespace tarnel
