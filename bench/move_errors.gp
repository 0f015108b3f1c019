# Histogram of the move errors, driver against the Sleep baseline (and the busy-wait floor),
# one panel per bitness, and with a loaded run a second row of panels for it.
#   gnuplot -e "out='x.png'; win64='a/moves.dat'; win32='b/moves.dat'" move_errors.gp
#   gnuplot -e "...; win64loaded='c/moves.dat'; win32loaded='d/moves.dat'" move_errors.gp
# moves.dat columns: requested ms, driver error us, Sleep error us, busy-wait error us.
width = 0.1  # bin width in decades
bin(x) = 10**(width * floor(log10(x < 1 ? 1 : x) / width) + width / 2)
boxwidth(x) = x * (10**(width / 2) - 10**(-width / 2))

loaded = exists("win64loaded") && exists("win32loaded")
files = win64." ".win32.(loaded ? " ".win64loaded." ".win32loaded : "")
title(i) = (i % 2 == 0 ? "64-bit" : "32-bit").(i < 2 ? ", idle" : ", every core busy")

# Counts per bin, one table per series, for boxes of their bin's true width.
set table $bins
do for [file in files] {
  do for [column=2:4] {
    plot file using (bin(abs(column(column)))):(1) smooth frequency
  }
}
unset table

panels = words(files)
set terminal pngcairo size 1100,(panels > 2 ? 860 : 460) font "DejaVu Sans,10"
set output out
set multiplot layout (panels > 2 ? 2 : 1),2 \
    title "PEXTOR.Focuser under Wine: motor run minus requested time (|error|, bins of 0.1 decade)"
set logscale x
set xrange [1:200000]
set xlabel "|error| (microseconds)"
set ylabel "moves"
set yrange [0:*]
set grid xtics ytics
set key top right
set style fill transparent solid 0.4 border
do for [i=0:panels - 1] {
  set title title(i)
  plot $bins index (3 * i) using 1:2:(boxwidth($1)) with boxes lc rgb "#1f77b4" title "driver Move", \
       $bins index (3 * i + 1) using 1:2:(boxwidth($1)) with boxes lc rgb "#d62728" title "plain Sleep", \
       $bins index (3 * i + 2) using 1:2 with histeps lw 2 lc rgb "#404040" title "busy wait (floor)"
}
unset multiplot
