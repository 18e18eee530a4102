help
0
