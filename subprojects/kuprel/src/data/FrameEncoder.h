/*
 * Hides the codec type: FrameEncoder holds an EncoderInterface pointer, each constructor wraps its
 * codec in an EncoderImpl, and Encode, Decode and Name forward through virtual calls. Copying goes
 * through Clone, which copies the wrapped codec, so two FrameEncoders never share a codec object.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Frames.h"
#include "data/V1FrameEncoder.h"
#include "data/V2FrameEncoder.h"

namespace Nuvora {
namespace Data {

/// A frame codec value: owns one V1 or V2 codec behind a common interface.
/// Copies clone the held codec; moves transfer it.
class FrameEncoder {
public:
    class EncoderInterface {
    public:
        virtual ~EncoderInterface() = default;
        virtual std::unique_ptr<EncoderInterface> Clone() const = 0;
        virtual std::vector<uint8_t> Encode(const Frames& frames) const = 0;
        virtual Frames Decode(const std::vector<uint8_t>& codes) const = 0;
        virtual std::string Name() const = 0;
    };

    // T must be copyable and offer const Encode, Decode and Name with these signatures. Clone
    // copies codec_ into a new wrapper.
    template <typename T>
    class EncoderImpl : public EncoderInterface {
    public:
        explicit EncoderImpl(T codec) : codec_{std::move(codec)} {}
        std::unique_ptr<EncoderInterface> Clone() const override
        {
            return std::make_unique<EncoderImpl<T>>(codec_);
        }
        std::vector<uint8_t> Encode(const Frames& frames) const override
        {
            return codec_.Encode(frames);
        }
        Frames Decode(const std::vector<uint8_t>& codes) const override
        {
            return codec_.Decode(codes);
        }
        std::string Name() const override { return codec_.Name(); }

    private:
        T codec_;
    };

    // These are not explicit, so a V1FrameEncoder or V2FrameEncoder converts implicitly wherever a
    // FrameEncoder is expected.
    FrameEncoder(V1FrameEncoder codec);
    FrameEncoder(V2FrameEncoder codec);

    FrameEncoder(const FrameEncoder& other);
    FrameEncoder& operator=(const FrameEncoder& other);
    // A moved-from FrameEncoder holds a null codec_, so it must only be assigned to or destroyed.
    FrameEncoder(FrameEncoder&&) noexcept = default;
    FrameEncoder& operator=(FrameEncoder&&) noexcept = default;
    ~FrameEncoder() = default;

    std::vector<uint8_t> Encode(const Frames& frames) const { return codec_->Encode(frames); }
    Frames Decode(const std::vector<uint8_t>& codes) const { return codec_->Decode(codes); }
    std::string Name() const { return codec_->Name(); }

private:
    std::unique_ptr<EncoderInterface> codec_;
};

}  // namespace Data
}  // namespace Nuvora
