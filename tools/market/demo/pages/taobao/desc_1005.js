var desc='<p>釉下彩工艺，可进微波炉和洗碗机。</p><p><img src="{{MARKET}}/img/1005.png"></p>';
