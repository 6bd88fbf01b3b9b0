# Found by gm-monkey --seeds 13 (shrunk): a photo dropped on the window during start-up becomes a
# board that opens under the consent dialog, before the terms are accepted (consent-first).
seed 13
window 540 960
1 drop photo
28 check 1
29 down 337 287
32 up 337 287
32 check 2
