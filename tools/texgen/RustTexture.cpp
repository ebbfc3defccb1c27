#include "tools/texgen/RustTexture.h"

#include "tools/texgen/Noise.h"
#include "tools/texgen/Shading.h"

namespace {

const Colour kMetal{0.50f, 0.50f, 0.51f};
const Colour kRustDark{0.28f, 0.12f, 0.05f};
const Colour kRustMid{0.62f, 0.27f, 0.09f};
const Colour kRustLight{0.80f, 0.50f, 0.20f};

} // namespace

RgbImage makeOxidatedImage(int size) {
    RgbImage image(size, size);
    const PeriodicNoise patches(5), brushed(13), flakes(29), pits(31), stain(43);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size;
            const float v = static_cast<float>(y) / size;
            // Each frequency is a whole number of cells per image, with the wrap set to match,
            // so the picture has no seam on the torus.
            const float brush = brushed.fractal(u * 4, v * 128, 2, 4);
            Colour metal = scale(kMetal, 0.85f + 0.25f * brush + 0.1f * stain.fractal(u * 8, v * 8, 3, 8));

            const float coverage = patches.fractal(u * 4, v * 4, 6, 4);
            const float fine = flakes.fractal(u * 32, v * 32, 3, 32);
            const float rust = smoothstep(0.47f, 0.55f, coverage + 0.12f * (fine - 0.5f));
            Colour oxide = mix(kRustDark, kRustMid, smoothstep(0.3f, 0.7f, fine));
            oxide = mix(oxide, kRustLight, smoothstep(0.62f, 0.85f, stain.fractal(u * 16, v * 16, 4, 16)));
            // Deep pits inside the rust, and a dark tide line where a patch meets bare metal.
            const float pit = smoothstep(0.78f, 0.9f, pits.value(u * 128, v * 128, 128));
            oxide = scale(oxide, 1.0f - 0.6f * pit);
            const float edge = smoothstep(0.39f, 0.47f, coverage) * (1 - rust);
            metal = mix(metal, kRustDark, 0.7f * edge);

            store(mix(metal, oxide, rust), image.at(x, y));
        }
    }
    return image;
}
