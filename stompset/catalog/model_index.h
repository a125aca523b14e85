#pragma once

#include <QString>

// Target model as the index of the model selector; the same numbers are stored
// in options.cfg and in effect list files.
using ModelIndex = int;

enum : ModelIndex {
    ModelPx10 = 0,
    ModelPx20 = 1,
    ModelPx30 = 2,
    ModelQ1 = 3,
    ModelQ1P = 4,
    ModelQ2 = 5,
    ModelQ2P = 6,
    ModelCount = 7
};

inline bool isValidModel(int model) {
    return model >= 0 && model < ModelCount;
}
inline bool isPxFamily(ModelIndex model) {
    return model >= ModelPx10 && model <= ModelPx30;
}
inline bool isQFamily(ModelIndex model) {
    return model >= ModelQ1 && model <= ModelQ2P;
}

// "PX-10" ... "Q2P": the selector text of a model.
QString modelName(ModelIndex model);
