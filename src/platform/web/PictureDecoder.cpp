// PictureDecoder in a page: the browser decodes the pictures itself (pre.js), and the platform fills their
// textures as they come, so there is nothing to decode ahead and nothing to take.
#include "presentation/PictureDecoder.h"

PictureDecoder* PictureDecoder::instance()
{
    static PictureDecoder* decoder = new PictureDecoder();
    return decoder;
}

PictureDecoder::~PictureDecoder() = default;

void PictureDecoder::start(const std::vector<std::string>&) {}

std::optional<DecodedPng> PictureDecoder::take(const std::string&, unsigned)
{
    return std::nullopt;
}

void PictureDecoder::waitForWorkers() {}

void PictureDecoder::finish() {}
