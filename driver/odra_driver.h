/* The flat C interface of the balloon driver OdraDll2_Sub.so (installed as "Dunmar-Vantu-v1.aux" beside the
 * room-simulator plug-in).
 *
 * Plain C, usable from C and C++.  Only C types cross: 32-bit ints, IEEE floats and zero-terminated UTF-8 strings
 * in buffers the caller owns.  A text copied "with limit max" writes at most max bytes plus the terminating zero,
 * so the buffer must hold max + 1 bytes; a null buffer or a negative max copies nothing.
 *
 * The driver keeps library-wide state (speaker instances, the current one, the calculation mode, the cache of
 * balloon files), made when the library is loaded and freed when it is unloaded.  It expects calls from one
 * thread at a time and takes no locks.  "Current" is the instance chosen by CI_MakeCurrent; every export that
 * needs it answers 0 (0.0 for CI_GetDistance) and changes nothing without one.  No exception leaves an export.
 *
 * The numbers in the comments are the ordinals of the original export table (ELF has none).
 */
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define ODRA_DRIVER_API __attribute__((visibility("default")))
#else
#define ODRA_DRIVER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1: cabinet width (0.172 m) and height of the current file's column; 0 when the file is not in the cache
 * (outputs untouched). */
ODRA_DRIVER_API int32_t CS_GetCabinetSize(float* width, float* height);
/* 2: level at 1 m in dB at the frequency in Hz (the table 100 m in front of the column times 100); 0 when the
 * current file is not cached or the level is not finite (output untouched). */
ODRA_DRIVER_API int32_t CI_GetSPL1m(float frequency, float* level);
/* 3: level in dB at the current instance's seat from its loudspeaker position and angles; 0 without a cached
 * file or current instance, or when the level is not finite (output untouched). */
ODRA_DRIVER_API int32_t CI_GetResponse(float frequency, float* level);
/* 4, 5: the current instance's loudspeaker angles (degrees) and position; 1 or 0. */
ODRA_DRIVER_API int32_t CI_GetLspkAngles(float* a1, float* a2, float* a3);
ODRA_DRIVER_API int32_t CI_GetLspkPosition(float* x, float* y, float* z);
/* 6: distance between loudspeaker and seat of the current instance; 0.0 without one. */
ODRA_DRIVER_API float CI_GetDistance(void);
/* 7-10: store the seat angles (never used), seat position, loudspeaker angles (degrees, about x, y, z) and
 * loudspeaker position of the current instance; 1 or 0. */
ODRA_DRIVER_API int32_t CI_SetSeatAngles(float a1, float a2, float a3);
ODRA_DRIVER_API int32_t CI_SetSeatPosition(float x, float y, float z);
ODRA_DRIVER_API int32_t CI_SetLspkAngles(float a1, float a2, float a3);
ODRA_DRIVER_API int32_t CI_SetLspkPosition(float x, float y, float z);
/* 11: frees the current instance; none is current afterwards. */
ODRA_DRIVER_API void CI_Release(void);
/* 12: re-reads "DllTest.ini", makes the instance current and refreshes the cache; 1, or 0 for a handle that
 * belongs to no instance (none is current then). */
ODRA_DRIVER_API int32_t CI_MakeCurrent(int32_t handle);
/* 13: a new instance; handles count 1, 2, 3 ... and are never reused.  The current instance does not change. */
ODRA_DRIVER_API int32_t CI_GetFreeID(void);
/* 14: a file picker for the current instance's balloon file: 1 a file was taken, -1 cancelled or no picker
 * installed, 0 otherwise. */
ODRA_DRIVER_API int32_t IP_ShowDialog(void);
/* 15: the current file name relative to the driver's folder, with limit max; 1 when it fitted, 0 when it was
 * cut, or there is no name or no buffer. */
ODRA_DRIVER_API int32_t IP_GetValue(char* buffer, int32_t max);
/* 16: sets the current instance's balloon file (relative to the driver's folder, or absolute; '\' or '/'); 1
 * when the file exists, an instance is current and the file is in the cache afterwards, else 0 (the instance
 * keeps its previous file). */
ODRA_DRIVER_API int32_t IP_SetValue(const char* path);
/* 17: "*.vcb" with limit max. */
ODRA_DRIVER_API void IP_GetLabel(char* buffer, int32_t max);
/* 18: 20.0 and 20000.0 Hz. */
ODRA_DRIVER_API void DLLGetFrequencyRange(float* low, float* high);
/* 19: "Dunmar" with limit max. */
ODRA_DRIVER_API void DLLGetManufacturer(char* buffer, int32_t max);
/* 20: "Vantu - <file name without folder>", or "Vantu" without a file, with limit max. */
ODRA_DRIVER_API void DLLGetName(char* buffer, int32_t max);
/* 21: 1000000. */
ODRA_DRIVER_API int32_t DLLVersion(void);

#ifdef __cplusplus
}
#endif
