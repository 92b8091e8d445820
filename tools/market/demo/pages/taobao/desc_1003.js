var desc='<p>人体工学曲线，护颈舒眠。</p><p><img src="{{MARKET}}/img/1003.png"></p>';
