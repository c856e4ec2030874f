#include <cstdio>

#include "acapi/APIdefs.h"

std::string APIGuidToString(const API_Guid& g) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.time_low), g.time_mid, g.time_hi_and_version,
                  g.clock_seq_hi_and_reserved, g.clock_seq_low, g.node[0], g.node[1], g.node[2],
                  g.node[3], g.node[4], g.node[5]);
    return text;
}

bool APIGuidFromString(const char* text, API_Guid* guid) {
    if (text == nullptr || guid == nullptr) return false;
    if (*text == '{') ++text;
    unsigned v[11];
    int consumed = 0;
    const int n = std::sscanf(text, "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%n", &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &consumed);
    if (n != 11 || consumed != 36) return false;
    const char* rest = text + consumed;
    if (*rest == '}') ++rest;
    if (*rest != '\0') return false;
    guid->time_low = v[0];
    guid->time_mid = static_cast<UInt16>(v[1]);
    guid->time_hi_and_version = static_cast<UInt16>(v[2]);
    guid->clock_seq_hi_and_reserved = static_cast<unsigned char>(v[3]);
    guid->clock_seq_low = static_cast<unsigned char>(v[4]);
    for (int i = 0; i < 6; ++i) guid->node[i] = static_cast<unsigned char>(v[5 + i]);
    return true;
}
