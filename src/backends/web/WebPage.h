#pragma once
// The browser functions of web_backend.js, as the C++ side calls them.

extern "C" {
void mx_prepare(const char* dataDir, void (*start)());
void mx_sync_files();
// 1 while a change of the saves is not yet in IndexedDB.
int mx_files_pending();
void mx_canvas_setup(int* sizes);
// arrived(path, ok) is called when a picture asked for is decoded (1) or cannot be (0).
void mx_pictures_setup(void (*arrived)(const char* path, int ok));
// Asks for a picture: 2 when it is decoded, 1 when it is on its way (arrived is called
// then), -1 when there is no such file or it cannot be decoded.
int mx_decode_picture(const char* path);
void mx_release_picture(const char* path);
void mx_clear(int r, int g, int b, int a);
// 1 when drawn, 0 when the picture is not decoded.
int mx_draw_picture(const char* path, double sx, double sy, double sw, double sh, double ma, double mb, double mc,
                    double md, double me, double mf, double x, double y, double w, double h, int r, int g, int b,
                    int a);
void mx_fill_rect(double ma, double mb, double mc, double md, double me, double mf, double x, double y, double w,
                  double h, int r, int g, int b, int a);
void mx_draw_text(const char* text, double size, double ma, double mb, double mc, double md, double me, double mf,
                  double x, double top, int r, int g, int b, int a);
double mx_text_width(const char* text, double size);
double mx_line_skip(double size);
void mx_push_clip(double x, double y, double w, double h);
void mx_pop_clip();
void mx_begin_offscreen();
void mx_end_offscreen();
void mx_draw_offscreen(double fx, double fy, double fw, double fh, double tx, double ty, double tw, double th,
                       int alpha);
void mx_input_setup(void (*touch)(int phase, double x, double y), void (*back)(), void (*visibility)(int hidden));
char* mx_origin();
char* mx_platform();
void mx_leave_page();
// Fetches res/REL from beside the page into /res/REL, then calls arrived(rel, 1), or
// arrived(rel, 0) when it cannot.
void mx_fetch_later(const char* rel, void (*arrived)(const char* rel, int ok));
void mx_offer_cookie(const char* pairs);
void mx_audio(int call, const char* path, int loop);
// Shows a notice through the service worker when the player allowed notifications; 0 when not.
int mx_notify(const char* text);
// Asks the browser for leave to show notifications (once: it remembers the answer).
void mx_ask_notices();
}
