#!/bin/sh
# A stand-in engine for trying the console window by hand: prints a principal coordinates
# report a line at a time, with CR LF line ends, and stops the way every engine stops.
# Usage: KVCONSOLE path/to/demo_engine.sh   (DEMO_DELAY sets the pause between lines, seconds)
delay="${DEMO_DELAY:-0.05}"
line() { printf '%s\r\n' "$1"; sleep "$delay"; }

line '***  KAL-VOR PROGRAM WENDULOT - ver. July 00  ***'
line '***       PRINCIPAL COORDINATES ANALYSIS      ***'
line ''
line ' INPUT DATA READ FROM FILE demo.dat'
line ' NUMBER OF VARIABLES    5   NUMBER OF OBJECTS    8'
line ' COEFFICIENT: EUCLIDEAN DISTANCE'
line ''
for sweep in 1 2 3 4 5 6; do
  line "+ JACOBI SWEEP $sweep"
done
line ''
line ' EIGENVALUES'
line '    12.407     5.311     1.902     0.640     0.221     0.000     0.000     0.000'
line ''
line ' COORDINATES OF THE OBJECTS'
line '   AXIS         1         2         3'
line '      1    -1.842     0.513    -0.207'
line '      2    -1.406    -0.977     0.388'
line '      3    -0.311     1.624     0.115'
line '      4     0.058    -0.402    -0.931'
line '      5     0.744     0.866     0.604'
line '      6     1.018    -1.310     0.227'
line '      7     1.265     0.208    -0.512'
line '      8     0.474    -0.522     0.316'
line ''
line '  2.0 +-----------------------------------------+'
line '      |                  3                      |'
line '      |                             5           |'
line '      |  1                                      |'
line '  0.0 +- - - - - - - - - - - - - - - - - - -7- -+'
line '      |                  4           8          |'
line '      |     2                                   |'
line '      |                                 6       |'
line ' -2.0 +-----------------------------------------+'
line '     -2.0                 0.0                 2.0'
line ''
printf ' STOP \r\n \r\n'
