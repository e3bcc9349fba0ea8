/* The flat C interface of the room-simulator plug-in Dunmar-Vantu-v1.so: the ODRA speaker-library interface over
 * 21 third-octave bands (99.21 .. 10079.37 Hz, band numbers from 1).  The plug-in loads the balloon driver
 * "Dunmar-Vantu-v1.aux" from its own folder at DLLInitLibrary and forwards to it; until a load succeeds every
 * forwarded call reaches a stub with a neutral answer.
 *
 * Plain C, usable from C and C++.  Only C types cross: 32-bit ints, IEEE floats and zero-terminated UTF-8 strings
 * in buffers the caller owns (or, for the char** queries, in 512-byte buffers of the plug-in that stay valid
 * until the next such query).  Results are 0 for success and -1 for failure or "not supported", except where a
 * value is stated.  Index and component arguments count from 1; only 1 is valid.
 *
 * The plug-in keeps library-wide state (the driver binding, text buffers, the flag word, the file list, the room
 * parameters and per-handle band arrays that live from a handle's first use to the unloading of the library).  It
 * expects calls from one thread at a time and takes no locks.  It never frees the driver.  No exception leaves an
 * export.
 *
 * The numbers in the comments are the ordinals of the original export table (ELF has none).
 */
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define ODRA_PLUGIN_API __attribute__((visibility("default")))
#else
#define ODRA_PLUGIN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Library. */
/* 100: the driver's version (1000000), 0 with the stubs. */
ODRA_PLUGIN_API int32_t DLLVersion(void);
/* 101: 2. */
ODRA_PLUGIN_API int32_t DLLClass(void);
/* 103: the next file a host installs with the plug-in (the driver, then the balloon files of the plug-in's folder)
 * into path (1024 bytes: at most 1023 plus the zero); emptied when that file is gone.  A pass ends when the driver's
 * path comes back; the list is then built anew.  0 (-1 for a null path). */
ODRA_PLUGIN_API int32_t DLLGetFiles(char* path);
/* 104: copies the file into the plug-in's folder through a temporary file; a source that is its own destination
 * and the plug-in's own file are left alone.  0. */
ODRA_PLUGIN_API int32_t DLLInstallFiles(const char* path);
/* 110: -1 for types 1 and 2, 1 for 3 and 5, 0 else. */
ODRA_PLUGIN_API int32_t DLLGetCaps(int32_t type);
/* 111: 1. */
ODRA_PLUGIN_API int32_t DLLGetComponents(void);
/* 120, 121: the driver's name ("Vantu" when empty) and manufacturer ("Dunmar" when empty); *text := buffer; 0. */
ODRA_PLUGIN_API int32_t DLLGetName(char** text);
ODRA_PLUGIN_API int32_t DLLGetManufacturer(char** text);
/* 130: *value := -1; 0. */
ODRA_PLUGIN_API int32_t DLLGetSymmetry(int32_t* value);
/* 132: all 21 entries -1; 0. */
ODRA_PLUGIN_API int32_t DLLGetValidBands(int32_t* valid);
/* 133-136: -1. */
ODRA_PLUGIN_API int32_t DLLGetDirectivity(void* unused);
ODRA_PLUGIN_API int32_t DLLGetSensitivity(void* unused);
ODRA_PLUGIN_API int32_t DLLGetMaxPower(void* unused);
ODRA_PLUGIN_API int32_t DLLGetImpedance(void* unused);
/* 140: type 1: the air-absorption-off flag (0 or 1); types 2 and 5: -1; else 0.  0. */
ODRA_PLUGIN_API int32_t DLLGetFlag(int32_t type, int32_t* value);
/* 141: type 1 switches the air absorption off (*value != 0) or on; other types change nothing.  0. */
ODRA_PLUGIN_API int32_t DLLSetFlag(int32_t type, const int32_t* value);
/* 142: *text := "no info"; 0. */
ODRA_PLUGIN_API int32_t DLLGetDataResolution(char** text);
/* 143: loads the driver by the absolute path "<plug-in folder>/Dunmar-Vantu-v1.aux" unless it is loaded; after a
 * failed load the next call tries again.  0. */
ODRA_PLUGIN_API int32_t DLLInitLibrary(void* unused);

/* Room parameters: 1 "Speed Of Sound" (m/s), 2 "Humidity" (%), 3 "Air Temperature" (degrees Celsius),
 * 4 "Air Pressure" (hPa). */
/* 201: 4. */
ODRA_PLUGIN_API int32_t RP_GetNumber(void);
/* 202, 203: the index / 8 for 1..4, else -1. */
ODRA_PLUGIN_API int32_t RP_GetID(int32_t index);
ODRA_PLUGIN_API int32_t RP_GetType(int32_t index);
/* 204: the label into text (at least 16 bytes). */
ODRA_PLUGIN_API int32_t RP_GetLabel(int32_t index, char* text);
/* 205-207: 343/100/1000 m/s, 60/20/100 %, 20/-100/100 degrees, 1013/100/2000 hPa. */
ODRA_PLUGIN_API int32_t RP_GetDefault(int32_t index, float* value);
ODRA_PLUGIN_API int32_t RP_GetMinimum(int32_t index, float* value);
ODRA_PLUGIN_API int32_t RP_GetMaximum(int32_t index, float* value);
/* 208: the value clamped into [minimum, maximum] (a value that is not a number is refused: -1). */
ODRA_PLUGIN_API int32_t RP_SetValue(int32_t index, const float* value);

/* Instance parameter 1: the balloon file.  A record is an Int32 size in 32-bit words (the size word included)
 * followed by zero-terminated text; the text may use (size - 1) * 4 bytes. */
/* 301: 1.  302: 4.  303: 21 (index 1, else -1). */
ODRA_PLUGIN_API int32_t IP_GetNumber(void);
ODRA_PLUGIN_API int32_t IP_GetID(int32_t index);
ODRA_PLUGIN_API int32_t IP_GetType(int32_t index);
/* 304: the driver's label ("no label" when empty) into text (at least 512 bytes). */
ODRA_PLUGIN_API int32_t IP_GetLabel(int32_t index, char* text);
/* 305-307: 0 for index 1 (value untouched), else -1. */
ODRA_PLUGIN_API int32_t IP_GetDefault(int32_t index, void* value);
ODRA_PLUGIN_API int32_t IP_GetMinimum(int32_t index, void* value);
ODRA_PLUGIN_API int32_t IP_GetMaximum(int32_t index, void* value);
/* 308: the current handle's balloon file; -1 for size < 2, text not terminated within the record, or a file the
 * driver does not take; 0 for an empty text (nothing called).  Marks the handle's directivity for recomputing. */
ODRA_PLUGIN_API int32_t IP_SetValue(int32_t index, const int32_t* record);
/* 309: the current file (" " when none).  Size 0 stores the needed size and answers 0; a record too small for the
 * text stores the needed size, copies nothing and answers -1. */
ODRA_PLUGIN_API int32_t IP_GetValue(int32_t index, int32_t* record);
/* 310: the driver's file picker (its result is ignored); marks the directivity for recomputing; 0. */
ODRA_PLUGIN_API int32_t IP_ShowDialog(void* unused);
/* 315-317: gains (dB) and phases (degrees) of the filter: all 0; -60 and -180; 0 and 180.  0. */
ODRA_PLUGIN_API int32_t IP_GetFilterDef(float* gain, float* phase);
ODRA_PLUGIN_API int32_t IP_GetFilterMin(float* gain, float* phase);
ODRA_PLUGIN_API int32_t IP_GetFilterMax(float* gain, float* phase);
/* 318: clamps the 21 gains and phases in place and stores them for the current handle (phases in radians).  0. */
ODRA_PLUGIN_API int32_t IP_SetFilter(float* gain, float* phase);

/* Component instances.  Host axes (x, y, z) reach the driver as (-y, x, -z); host angles (a0, a1, a2) as
 * (-a2, a1, a0). */
/* 401: a new handle.  402: makes it current: the driver's 1 or 0.  403: the driver's release; 0. */
ODRA_PLUGIN_API int32_t CI_GetFreeID(void);
ODRA_PLUGIN_API int32_t CI_MakeCurrent(int32_t handle);
ODRA_PLUGIN_API int32_t CI_Release(void);
/* 404, 405: 0 or -1.  406: 0.  407: nothing; 0. */
ODRA_PLUGIN_API int32_t CI_SetLspkPosition3fv(const float* position);
ODRA_PLUGIN_API int32_t CI_SetLspkAngles3fv(const float* angles);
ODRA_PLUGIN_API int32_t CI_SetSeatPosition3fv(const float* position);
ODRA_PLUGIN_API int32_t CI_SetSeatAngles3fv(const float* angles);
/* 408: loudspeaker to seat in metres. */
ODRA_PLUGIN_API float CI_GetDistance(void);
/* 409, 410: 0 (no impulse data). */
ODRA_PLUGIN_API int32_t CI_GetPulse(void* a, void* b, void* c);
ODRA_PLUGIN_API int32_t CI_GetPulses(void* a, void* b);
/* 411: gain + the driver's level at 1 m for the band (-100 dB when the driver fails, then -1). */
ODRA_PLUGIN_API int32_t CI_GetCompSPL1m(int32_t component, int32_t band, float* level);
/* 412: the directivity index of the band in dB (computed once per balloon file). */
ODRA_PLUGIN_API int32_t CI_GetCompDirectivity(int32_t component, int32_t band, float* value);
/* 413, 414: the loudspeaker's position and angles in host axes. */
ODRA_PLUGIN_API int32_t CI_GetCompPosition3fv(int32_t component, float* position);
ODRA_PLUGIN_API int32_t CI_GetCompAngles3fv(int32_t component, float* angles);
/* 415: the distance for component 1, else 0. */
ODRA_PLUGIN_API float CI_GetCompDistance(int32_t component);
/* 416: level[21] in dB at the seat (filter gain added, air absorption subtracted unless switched off), phase[21]
 * in radians and the delay in seconds; phase and delay may be null. */
ODRA_PLUGIN_API int32_t CI_GetCompFR(int32_t component, float* level, float* phase, float* delay);
/* 417: 1. */
ODRA_PLUGIN_API int32_t CI_GetComponents(void);

/* Cabinet shape. */
/* 500: 1 and 0.  501: 4.  503: 8. */
ODRA_PLUGIN_API int32_t CS_GetSymmetry(int32_t* a, int32_t* b);
ODRA_PLUGIN_API int32_t CS_GetVertexNumber(int32_t* n);
/* 502: 4 records of 20 bytes {Int32 1; float x, y, z; 4 bytes untouched}; -1 without a cabinet size. */
ODRA_PLUGIN_API int32_t CS_GetVertexArray(void* vertices);
ODRA_PLUGIN_API int32_t CS_GetEdgeNumber(int32_t* n);
/* 504: 8 records of 16 bytes {Int32 kind, first, second; 4 bytes untouched}. */
ODRA_PLUGIN_API int32_t CS_GetEdgeArray(void* edges);

#ifdef __cplusplus
}
#endif
