/* The flat C interface of libKolvar_Dll.so.
 *
 * Plain C (C99 with C11 _Static_assert), usable from C and C++.  Only C types cross: 32-bit ints, doubles,
 * 8-bit zero-terminated strings and the two plain records below, always in buffers the caller owns.  Every
 * function that returns a status returns KOLVAR_STATUS_OK on success; on failure the caller reads the reason
 * with Kolvar_Get_Error.  The library keeps library-wide state and expects one call at a time.
 *
 * Arrays inside an SFIO record that the library filled were allocated by the library and are freed only by it.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define KOLVAR_API __attribute__((visibility("default")))
#else
#define KOLVAR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status results. */
enum KolvarStatus {
  KOLVAR_STATUS_OK = 1,
  KOLVAR_STATUS_FAILED = -1,     /* Kolvar_Get_Error says why */
  KOLVAR_STATUS_INIT_FAILED = -2 /* returned only by Kolvar_MatLabInit */
};

/* One way of the exchange record: per channel and frequency the complex channel response. */
typedef struct SfioWay {
  int32_t nfreq; /* number of frequencies */
  int32_t nchan; /* number of channels */
  double* freq;  /* nfreq frequencies in Hz */
  double** re;   /* nchan pointers, each to nfreq real parts */
  double** im;   /* nchan pointers, each to nfreq imaginary parts */
} SfioWay;

/* The exchange record of the channel responses of a steering design.  An empty way has both counts 0 and null
 * pointers; arraytype 0 means the record holds nothing.  A caller's record must be all zeros before first use. */
typedef struct SFIO {
  SfioWay wf;        /* woofer way */
  SfioWay tw;        /* tweeter way; empty for a one-way model */
  int32_t arraytype; /* 1..10, 0 = empty */
} SFIO;

/* Request of Kolvar_SF_Response: the caller provides one array of nfreq doubles per requested channel. */
typedef struct SfResponseRequest {
  int32_t nfreq;       /* number of frequencies */
  int32_t wf_channels; /* woofer channels to return */
  int32_t tw_channels; /* tweeter channels to return; below 1: none, the tweeter pointers are not read */
  double* freqs;       /* nfreq frequencies in Hz */
  double** wf_re;      /* wf_channels arrays receiving the real parts */
  double** wf_im;      /* wf_channels arrays receiving the imaginary parts */
  double** tw_re;      /* tw_channels arrays receiving the real parts */
  double** tw_im;      /* tw_channels arrays receiving the imaginary parts */
} SfResponseRequest;

#if defined(__LP64__)
/* The field order binds; on this 64-bit platform the layout is pinned as well. */
#ifdef __cplusplus
#define KOLVAR_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define KOLVAR_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif
KOLVAR_STATIC_ASSERT(offsetof(SfioWay, nfreq) == 0, "SfioWay.nfreq");
KOLVAR_STATIC_ASSERT(offsetof(SfioWay, nchan) == 4, "SfioWay.nchan");
KOLVAR_STATIC_ASSERT(offsetof(SfioWay, freq) == 8, "SfioWay.freq");
KOLVAR_STATIC_ASSERT(offsetof(SfioWay, re) == 16, "SfioWay.re");
KOLVAR_STATIC_ASSERT(offsetof(SfioWay, im) == 24, "SfioWay.im");
KOLVAR_STATIC_ASSERT(sizeof(SfioWay) == 32, "SfioWay size");
KOLVAR_STATIC_ASSERT(offsetof(SFIO, wf) == 0, "SFIO.wf");
KOLVAR_STATIC_ASSERT(offsetof(SFIO, tw) == 32, "SFIO.tw");
KOLVAR_STATIC_ASSERT(offsetof(SFIO, arraytype) == 64, "SFIO.arraytype");
KOLVAR_STATIC_ASSERT(sizeof(SFIO) == 72, "SFIO size");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, nfreq) == 0, "SfResponseRequest.nfreq");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, wf_channels) == 4, "SfResponseRequest.wf_channels");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, tw_channels) == 8, "SfResponseRequest.tw_channels");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, freqs) == 16, "SfResponseRequest.freqs");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, wf_re) == 24, "SfResponseRequest.wf_re");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, wf_im) == 32, "SfResponseRequest.wf_im");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, tw_re) == 40, "SfResponseRequest.tw_re");
KOLVAR_STATIC_ASSERT(offsetof(SfResponseRequest, tw_im) == 48, "SfResponseRequest.tw_im");
KOLVAR_STATIC_ASSERT(sizeof(SfResponseRequest) == 56, "SfResponseRequest size");
#undef KOLVAR_STATIC_ASSERT
#endif

/* Library management. */
KOLVAR_API int Kolvar_MatLabInit(void);    /* 1, or -2 (or -1 for an unknown failure) */
KOLVAR_API void Kolvar_MatLabClose(void);  /* does nothing */
KOLVAR_API int Kolvar_Initial_Check(void); /* empties error text and model name, probes the model archives */
/* strncpy semantics: at most aBufferSize bytes, zero-filled when the text is shorter, no terminator when it is
 * not; returns the full length of the error text. */
KOLVAR_API int Kolvar_Get_Error(char* aString, int aBufferSize);
KOLVAR_API int Kolvar_Setup_Speaker(double aSpeakerType);
/* aNumFrequs receives the frequency count in every case; the buffer is written only when it fits. */
KOLVAR_API int Kolvar_Get_Frequencies(int aNumFrequsMax, int* aNumFrequs, double* aFrequs);

/* Engine work and its results. */
KOLVAR_API int Kolvar_Get_Nchannels(int* aNumWooferChannels, int* aNumTweeterChannels);
/* aVenueItems: 7 * aNumVenueItems doubles grouped by field (x1, x2, y1, y2, SPL1, SPL2, IsPrimary). */
KOLVAR_API int Kolvar_Optimizer(double aHeight,
                                double aAlpha,
                                int aNumVenueItems,
                                int aNumVenueItemFields,
                                const double* aVenueItems,
                                double aXta,
                                double aYta,
                                double aImplicit_DontCare,
                                double aMasterBeta,
                                double aFillHoles);
/* aH receives (last - first + 1) * NumObPoints doubles, point after point; af_Index1/2 are 1-based. */
KOLVAR_API int Kolvar_Greens(double aHeight,
                             double aAlpha,
                             const double* ax,
                             const double* ay,
                             int NumObPoints,
                             double af_Index1,
                             double af_Index2,
                             double* aH,
                             double* aHeadroom);
KOLVAR_API int Kolvar_Get_SFIO(SFIO* aSfio);
KOLVAR_API int Kolvar_Get_SFIO_pointer(SFIO** aSfio);
KOLVAR_API int Kolvar_Put_SFIO_and_design_SFs(const SFIO* aSfio);
KOLVAR_API int Kolvar_SF_Response(SfResponseRequest* aRequest);
KOLVAR_API int Kolvar_Write_Files(const char* aPath, const char* aFilename);

/* Function types for binding the exports by name (dlsym). */
typedef int (*Kolvar_MatLabInit_Fn)(void);
typedef void (*Kolvar_MatLabClose_Fn)(void);
typedef int (*Kolvar_Initial_Check_Fn)(void);
typedef int (*Kolvar_Get_Error_Fn)(char*, int);
typedef int (*Kolvar_Setup_Speaker_Fn)(double);
typedef int (*Kolvar_Get_Frequencies_Fn)(int, int*, double*);
typedef int (*Kolvar_Get_Nchannels_Fn)(int*, int*);
typedef int (*Kolvar_Optimizer_Fn)(double, double, int, int, const double*, double, double, double, double, double);
typedef int (*Kolvar_Greens_Fn)(double, double, const double*, const double*, int, double, double, double*, double*);
typedef int (*Kolvar_Get_SFIO_Fn)(SFIO*);
typedef int (*Kolvar_Get_SFIO_pointer_Fn)(SFIO**);
typedef int (*Kolvar_Put_SFIO_and_design_SFs_Fn)(const SFIO*);
typedef int (*Kolvar_SF_Response_Fn)(SfResponseRequest*);
typedef int (*Kolvar_Write_Files_Fn)(const char*, const char*);

#ifdef __cplusplus
}
#endif
