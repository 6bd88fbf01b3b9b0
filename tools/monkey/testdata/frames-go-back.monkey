seed 4
window 540 960
12 down 10 10
11 up 10 10
